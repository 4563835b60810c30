#pragma once

#include "chat/WidgetChatMsgText.h"

// Another user's text on the home chat page.
class WidgetChatMsgTextOutLeft : public WidgetChatMsgText
{
    Q_OBJECT
public:
    explicit WidgetChatMsgTextOutLeft(QWidget *parent = nullptr)
        : WidgetChatMsgText({QSize(400, 69), true, false, 0, 700, 313}, parent)
    {
    }
};
