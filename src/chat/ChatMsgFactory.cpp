/*
 * Chooses one of four row factories by side and place; the caller owns the result.
 */
#include "ChatMsgFactory.h"

#include "chat/ChatMsgFactoryInLeft.h"
#include "chat/ChatMsgFactoryInRight.h"
#include "chat/ChatMsgFactoryOutLeft.h"
#include "chat/ChatMsgFactoryOutRight.h"

ChatMsgFactory *ChatMsgFactory::create(bool left, bool out)
{
    // The cast gives both branches a common type, which two sibling classes lack.
    if (left)
        return out ? static_cast<ChatMsgFactory *>(new ChatMsgFactoryOutLeft) : new ChatMsgFactoryInLeft;
    return out ? static_cast<ChatMsgFactory *>(new ChatMsgFactoryOutRight) : new ChatMsgFactoryInRight;
}
