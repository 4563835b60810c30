#pragma once

#include "chat/WidgetChatMsgVoice.h"
#include "chat/WidgetVoiceControlBar.h"

// The user's own voice on the home chat page.
class WidgetChatMsgVoiceOutRight : public WidgetChatMsgVoice
{
    Q_OBJECT
public:
    explicit WidgetChatMsgVoiceOutRight(QWidget *parent = nullptr)
        : WidgetChatMsgVoice({QSize(451, 60), true, 438}, new WidgetVoiceControlBar, parent)
    {
    }
};
