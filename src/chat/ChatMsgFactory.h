#pragma once

class WidgetChatMsgContent;
class WidgetChatMsgListItem;

// Picks the row and content classes of a chat message by place (home chat page or
// classroom chat) and side (another user's message or the user's own). Each create
// returns a new widget without parent, or null where the place shows no such content.
class ChatMsgFactory
{
public:
    // left: the sender is not the current user; out: the home chat page.
    static ChatMsgFactory *create(bool left, bool out);

    virtual ~ChatMsgFactory() = default;
    virtual WidgetChatMsgListItem *createItem() { return nullptr; }
    virtual WidgetChatMsgContent *createText() { return nullptr; }
    virtual WidgetChatMsgContent *createImage() { return nullptr; }
    virtual WidgetChatMsgContent *createVoice() { return nullptr; }
    virtual WidgetChatMsgContent *createNotification() { return nullptr; }
    virtual WidgetChatMsgContent *createGift() { return nullptr; }
};
