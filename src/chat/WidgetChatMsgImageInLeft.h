#pragma once

#include "chat/WidgetChatMsgImage.h"

// Another member's picture in the classroom chat.
class WidgetChatMsgImageInLeft : public WidgetChatMsgImage
{
    Q_OBJECT
public:
    explicit WidgetChatMsgImageInLeft(QWidget *parent = nullptr)
        : WidgetChatMsgImage({QSize(256, 48), false, false}, parent)
    {
    }
};
