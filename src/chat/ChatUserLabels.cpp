/*
 * Builds the head picture and the name and phone labels for a user row. The constructor creates
 * the widgets, addTo places them in the row's layout and show fills them, as often as needed. The
 * widgets belong to the row, so this object must not be used once the row is gone.
 */
#include "ChatUserLabels.h"

#include "chat/CircleImageLabel.h"

#include <QBoxLayout>
#include <QLabel>

ChatUserLabels::ChatUserLabels(QWidget *row, const QString &headName, const Look &look)
    : head(new CircleImageLabel(row)), m_column(new QWidget(row))
{
    head->setObjectName(headName);
    head->setFixedSize(look.headSide, look.headSide);
    // Half the side as radius makes the square a disc: side 40 gives 20px.
    head->setStyleSheet(QStringLiteral("background-color:%1; border-radius:%2px;").arg(look.headGrey).arg(look.headSide / 2));
    m_column->setObjectName(QStringLiteral("widget"));
    m_columnLayout = new QVBoxLayout(m_column);
    m_columnLayout->setObjectName(QStringLiteral("verticalLayout"));
    name = new QLabel(m_column);
    name->setObjectName(QStringLiteral("labelName"));
    phone = new QLabel(m_column);
    phone->setObjectName(QStringLiteral("labelPhone"));
    // Plain text keeps markup in a nickname from being rendered.
    for (QLabel *label : {name, phone})
        label->setTextFormat(Qt::PlainText);
    name->setStyleSheet(look.nameStyle);
    phone->setStyleSheet(look.phoneStyle);
    m_columnLayout->addWidget(name);
    m_columnLayout->addWidget(phone);
}

void ChatUserLabels::addTo(QBoxLayout *layout) const
{
    layout->addWidget(head);
    layout->addWidget(m_column);
}

void ChatUserLabels::show(const QString &headImg, const QString &nickName, const QString &phoneNumber) const
{
    name->setText(nickName);
    phone->setText(phoneNumber);
    head->setImageUrl(headImg);
}
