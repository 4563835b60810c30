#pragma once

#include "chat/WidgetChatMsgImage.h"

// The user's own picture in the classroom chat.
class WidgetChatMsgImageInRight : public WidgetChatMsgImage
{
    Q_OBJECT
public:
    explicit WidgetChatMsgImageInRight(QWidget *parent = nullptr)
        : WidgetChatMsgImage({QSize(234, 48), false, true}, parent)
    {
    }
};
