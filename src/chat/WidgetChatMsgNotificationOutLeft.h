#pragma once

#include "chat/WidgetChatMsgNotification.h"

// The classroom card of another user's message on the home chat page.
class WidgetChatMsgNotificationOutLeft : public WidgetChatMsgNotification
{
    Q_OBJECT
public:
    explicit WidgetChatMsgNotificationOutLeft(QWidget *parent = nullptr)
        : WidgetChatMsgNotification(false, parent)
    {
    }
};
