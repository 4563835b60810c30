#pragma once

#include "chat/WidgetChatMsgContent.h"

// The classroom card of another user's message on the home chat page. Until the card is
// drawn it keeps the content text like every content widget and shows nothing.
class WidgetChatMsgNotificationOutLeft : public WidgetChatMsgContent
{
    Q_OBJECT
public:
    explicit WidgetChatMsgNotificationOutLeft(QWidget *parent = nullptr)
        : WidgetChatMsgContent(parent)
    {
    }
};
