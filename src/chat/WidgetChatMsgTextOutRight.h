#pragma once

#include "chat/WidgetChatMsgText.h"

// The user's own text on the home chat page.
class WidgetChatMsgTextOutRight : public WidgetChatMsgText
{
    Q_OBJECT
public:
    explicit WidgetChatMsgTextOutRight(QWidget *parent = nullptr)
        : WidgetChatMsgText({QSize(400, 51), true, true, 0, 700, 307}, parent)
    {
    }
};
