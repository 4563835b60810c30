#pragma once

#include "chat/WidgetChatMsgImage.h"

// Another user's picture on the home chat page.
class WidgetChatMsgImageOutLeft : public WidgetChatMsgImage
{
    Q_OBJECT
public:
    explicit WidgetChatMsgImageOutLeft(QWidget *parent = nullptr)
        : WidgetChatMsgImage({QSize(400, 48), true, false}, parent)
    {
    }
};
