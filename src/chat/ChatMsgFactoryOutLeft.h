#pragma once

#include "chat/ChatMsgFactoryOf.h"
#include "chat/WidgetChatMsgGiftOutLeft.h"
#include "chat/WidgetChatMsgImageOutLeft.h"
#include "chat/WidgetChatMsgItem_1.h"
#include "chat/WidgetChatMsgNotificationOutLeft.h"
#include "chat/WidgetChatMsgTextOutLeft.h"
#include "chat/WidgetChatMsgVoiceOutLeft.h"

// Another user's message on the home chat page.
class ChatMsgFactoryOutLeft
    : public ChatMsgFactoryOf<WidgetChatMsgItem_1, WidgetChatMsgTextOutLeft, WidgetChatMsgImageOutLeft,
                              WidgetChatMsgVoiceOutLeft, WidgetChatMsgNotificationOutLeft, WidgetChatMsgGiftOutLeft>
{
};
