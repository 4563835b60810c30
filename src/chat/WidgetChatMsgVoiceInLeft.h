/*
 * Fixes the look and the control bar, leaving all behaviour to the base class.
 */
#pragma once

#include "chat/WidgetChatMsgVoice.h"
#include "chat/WidgetVoiceControlBarIn.h"

// Another member's voice in the classroom chat.
class WidgetChatMsgVoiceInLeft : public WidgetChatMsgVoice
{
    Q_OBJECT
public:
    // The bar starts without a parent; the base constructor adopts it.
    explicit WidgetChatMsgVoiceInLeft(QWidget *parent = nullptr)
        : WidgetChatMsgVoice({QSize(300, 41), false, 387}, new WidgetVoiceControlBarIn, parent)
    {
    }
};
