#pragma once

#include "chat/WidgetChatMsgVoice.h"
#include "chat/WidgetVoiceControlBarIn.h"

// The user's own voice in the classroom chat.
class WidgetChatMsgVoiceInRight : public WidgetChatMsgVoice
{
    Q_OBJECT
public:
    explicit WidgetChatMsgVoiceInRight(QWidget *parent = nullptr)
        : WidgetChatMsgVoice({QSize(300, 28), true, 387}, new WidgetVoiceControlBarIn, parent)
    {
    }
};
