#pragma once

#include "chat/WidgetChatMsgVoice.h"
#include "chat/WidgetVoiceControlBar.h"

// Another user's voice on the home chat page.
class WidgetChatMsgVoiceOutLeft : public WidgetChatMsgVoice
{
    Q_OBJECT
public:
    explicit WidgetChatMsgVoiceOutLeft(QWidget *parent = nullptr)
        : WidgetChatMsgVoice({QSize(672, 62), false, 387}, new WidgetVoiceControlBar, parent)
    {
    }
};
