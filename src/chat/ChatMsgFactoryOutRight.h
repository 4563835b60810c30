#pragma once

#include "chat/ChatMsgFactoryOf.h"
#include "chat/WidgetChatMsgGiftOutRight.h"
#include "chat/WidgetChatMsgImagetOutRight.h"
#include "chat/WidgetChatMsgNotificationOutRight.h"
#include "chat/WidgetChatMsgTextOutRight.h"
#include "chat/WidgetChatMsgVoiceOutRight.h"
#include "chat/widgetchatmsgitem_2.h"

// The user's own message on the home chat page.
class ChatMsgFactoryOutRight
    : public ChatMsgFactoryOf<widgetchatmsgitem_2, WidgetChatMsgTextOutRight, WidgetChatMsgImagetOutRight,
                              WidgetChatMsgVoiceOutRight, WidgetChatMsgNotificationOutRight, WidgetChatMsgGiftOutRight>
{
};
