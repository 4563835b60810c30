/*
 * Keeps the sender, time and uuid of a chat row and answers for its content by asking the content
 * widget.
 */
#include "WidgetChatMsgListItem.h"

#include "chat/WidgetChatMsgContent.h"

WidgetChatMsgListItem::WidgetChatMsgListItem(QWidget *parent)
    : QWidget(parent)
{
}

void WidgetChatMsgListItem::setMessage(QDateTime time, int senderId, QJsonObject message)
{
    m_senderId = senderId;
    m_time = time;
    m_uuid = message.value(QStringLiteral("uuid")).toString();
}

void WidgetChatMsgListItem::setContentWidget(WidgetChatMsgContent *content)
{
    m_content = content;
}

QString WidgetChatMsgListItem::contentText() const
{
    return m_content ? m_content->contentText() : QString();
}

// -1 means that the row has no content widget; contentText() is empty then.
int WidgetChatMsgListItem::contentType() const
{
    return m_content ? m_content->contentType() : -1;
}
