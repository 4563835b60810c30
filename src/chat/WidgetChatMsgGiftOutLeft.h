#pragma once

#include "chat/WidgetChatMsgGift.h"

// Another user's gift on the home chat page.
class WidgetChatMsgGiftOutLeft : public WidgetChatMsgGift
{
    Q_OBJECT
public:
    explicit WidgetChatMsgGiftOutLeft(QWidget *parent = nullptr)
        : WidgetChatMsgGift(false, parent)
    {
    }
};
