#pragma once

#include "chat/WidgetChatMsgGift.h"

// The user's own gift on the home chat page.
class WidgetChatMsgGiftOutRight : public WidgetChatMsgGift
{
    Q_OBJECT
public:
    explicit WidgetChatMsgGiftOutRight(QWidget *parent = nullptr)
        : WidgetChatMsgGift(true, parent)
    {
    }
};
