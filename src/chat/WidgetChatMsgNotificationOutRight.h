#pragma once

#include "chat/WidgetChatMsgNotification.h"

// The classroom card of the user's own message on the home chat page.
class WidgetChatMsgNotificationOutRight : public WidgetChatMsgNotification
{
    Q_OBJECT
public:
    explicit WidgetChatMsgNotificationOutRight(QWidget *parent = nullptr)
        : WidgetChatMsgNotification(true, parent)
    {
    }
};
