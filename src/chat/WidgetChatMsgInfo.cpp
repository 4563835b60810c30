/*
 * Builds a row whose single line of text is centred by two equal expanding spacers, and fills it
 * from a notice message.
 */
#include "WidgetChatMsgInfo.h"

#include "chat/ChatContent.h"

#include <QHBoxLayout>
#include <QLabel>

WidgetChatMsgInfo::WidgetChatMsgInfo(QWidget *parent)
    : WidgetChatMsgListItem(parent), m_labelInfo(new QLabel(this))
{
    resize(400, 50);
    m_labelInfo->setObjectName(QStringLiteral("labelInfo"));
    // With plain text, markup characters in a notice appear as typed instead of being rendered.
    m_labelInfo->setTextFormat(Qt::PlainText);
    QFont font(QStringLiteral("黑体"));
    font.setPointSize(11);
    m_labelInfo->setFont(font);
    auto *layout = new QHBoxLayout(this);
    layout->addItem(new QSpacerItem(197, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addWidget(m_labelInfo);
    layout->addItem(new QSpacerItem(197, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

void WidgetChatMsgInfo::setMessage(QDateTime time, int senderId, QJsonObject message)
{
    WidgetChatMsgListItem::setMessage(time, senderId, message);
    // A missing or non-string `content` reaches noticeText as an empty string.
    m_labelInfo->setText(ChatContent::noticeText(message.value(QStringLiteral("content")).toString()));
}
