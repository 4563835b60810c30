#pragma once

#include "chat/WidgetChatMsgImage.h"

// The user's own picture on the home chat page.
class WidgetChatMsgImagetOutRight : public WidgetChatMsgImage
{
    Q_OBJECT
public:
    explicit WidgetChatMsgImagetOutRight(QWidget *parent = nullptr)
        : WidgetChatMsgImage({QSize(400, 48), true, true}, parent)
    {
    }
};
