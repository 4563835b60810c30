#pragma once

#include "chat/WidgetChatMsgText.h"

// Another member's text in the classroom chat.
class WidgetChatMsgTextInLeft : public WidgetChatMsgText
{
    Q_OBJECT
public:
    explicit WidgetChatMsgTextInLeft(QWidget *parent = nullptr)
        : WidgetChatMsgText({QSize(264, 83), false, false, 0, 250, 145}, parent)
    {
    }
};
