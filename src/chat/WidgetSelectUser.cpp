/*
 * Lays out one user row and reports clicks on its check box. The row stores only the user id
 * itself; the check state lives in the box and the phone in its label, and the getters read them
 * back from there.
 */
#include "WidgetSelectUser.h"

#include "chat/CircleImageLabel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>

WidgetSelectUser::WidgetSelectUser(QWidget *parent)
    : QWidget(parent), m_checkBox(new QCheckBox(this)),
      m_labels(this, QStringLiteral("labelImg"),
               {48, QStringLiteral("rgb(194, 194, 194)"),
                QStringLiteral("font-family:\"黑体\"; font-size:16px; font-weight:normal; color:rgb(69, 69, 69);"),
                QStringLiteral("font-family:\"黑体\"; font-size:14px; color:rgb(102, 102, 102);")})
{
    resize(220, 99);
    m_checkBox->setObjectName(QStringLiteral("checkBox"));
    m_checkBox->setStyleSheet(
        QStringLiteral("QCheckBox{color:rgb(88, 88, 88); padding-left:0px;}"
                       "QCheckBox::indicator{width:18px; height:18px;}"
                       "QCheckBox::indicator:unchecked{image:url(:/res/login/select_disable.png);}"
                       "QCheckBox::indicator:checked{image:url(:/res/login/select_able.png);}"));
    // clicked comes from the user and not from setChecked(), which is what keeps setChecked()
    // silent. The box has already changed when it arrives, so a receiver of checkedSwitch() reads
    // the new state from isChecked().
    connect(m_checkBox, &QCheckBox::clicked, this, &WidgetSelectUser::on_checkBox_clicked);
    m_labels.columnLayout()->setSpacing(10);
    m_labels.columnLayout()->setContentsMargins(0, 0, 0, 0);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(10);
    layout->setContentsMargins(20, 12, 0, 12);
    layout->addWidget(m_checkBox);
    m_labels.addTo(layout);
    // Takes the spare width, so the box and labels stay at the left.
    layout->addItem(new QSpacerItem(18, 17, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

void WidgetSelectUser::setUser(QString headImg, QString nickName, QString phone, int userId)
{
    m_userId = userId;
    m_labels.show(headImg, nickName, phone);
}

bool WidgetSelectUser::isChecked() const
{
    return m_checkBox->isChecked();
}

void WidgetSelectUser::setChecked(bool checked)
{
    m_checkBox->setChecked(checked);
}

QString WidgetSelectUser::phone() const
{
    // The label is the only store here, so a change to how it writes the phone also changes this
    // result.
    return m_labels.phone->text();
}

void WidgetSelectUser::on_checkBox_clicked()
{
    emit checkedSwitch();
}
