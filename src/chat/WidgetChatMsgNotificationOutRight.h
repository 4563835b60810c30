#pragma once

#include "chat/WidgetChatMsgContent.h"

// The classroom card of the user's own message on the home chat page. Until the card is
// drawn it keeps the content text like every content widget and shows nothing.
class WidgetChatMsgNotificationOutRight : public WidgetChatMsgContent
{
    Q_OBJECT
public:
    explicit WidgetChatMsgNotificationOutRight(QWidget *parent = nullptr)
        : WidgetChatMsgContent(parent)
    {
    }
};
