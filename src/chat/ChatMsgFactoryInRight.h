#pragma once

#include "chat/ChatMsgFactoryOf.h"
#include "chat/WidgetChatMsgImageInRight.h"
#include "chat/WidgetChatMsgItem_right.h"
#include "chat/WidgetChatMsgTextInRight.h"
#include "chat/WidgetChatMsgVoiceInRight.h"

// The user's own message in the classroom chat, which shows no cards or gifts.
class ChatMsgFactoryInRight
    : public ChatMsgFactoryOf<WidgetChatMsgItem_right, WidgetChatMsgTextInRight, WidgetChatMsgImageInRight,
                              WidgetChatMsgVoiceInRight, void, void>
{
};
