#pragma once

#include "chat/WidgetChatMsgText.h"

// The user's own text in the classroom chat.
class WidgetChatMsgTextInRight : public WidgetChatMsgText
{
    Q_OBJECT
public:
    explicit WidgetChatMsgTextInRight(QWidget *parent = nullptr)
        : WidgetChatMsgText({QSize(261, 71), false, true, 220, 250, 145}, parent)
    {
    }
};
