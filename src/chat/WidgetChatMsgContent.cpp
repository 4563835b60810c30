/*
 * Stores a message's type and text for its subclasses, with a StopVoiceControl() that only logs
 * unless overridden.
 */
#include "WidgetChatMsgContent.h"

#include <QDebug>

WidgetChatMsgContent::WidgetChatMsgContent(QWidget *parent)
    : QWidget(parent)
{
}

void WidgetChatMsgContent::setContent(int type, QJsonObject message, bool, bool)
{
    m_type = type;
    // A missing or non-string value gives an empty string.
    m_content = message.value(QStringLiteral("content")).toString();
}

void WidgetChatMsgContent::StopVoiceControl()
{
    qDebug() << "WidgetChatMsgContent::StopVoiceControl()";
}
