#pragma once

#include "chat/ChatMsgFactoryOf.h"
#include "chat/WidgetChatMsgImageInLeft.h"
#include "chat/WidgetChatMsgItem.h"
#include "chat/WidgetChatMsgTextInLeft.h"
#include "chat/WidgetChatMsgVoiceInLeft.h"

// Another member's message in the classroom chat, which shows no cards or gifts.
class ChatMsgFactoryInLeft
    : public ChatMsgFactoryOf<WidgetChatMsgItem, WidgetChatMsgTextInLeft, WidgetChatMsgImageInLeft,
                              WidgetChatMsgVoiceInLeft, void, void>
{
};
