#pragma once

#include "chat/ChatMsgFactory.h"

#include <type_traits>

// A factory of one place and side, given its six classes; void for content that the
// place does not show.
template <class Item, class Text, class Image, class Voice, class Notification, class Gift>
class ChatMsgFactoryOf : public ChatMsgFactory
{
public:
    WidgetChatMsgListItem *createItem() override { return make<Item, WidgetChatMsgListItem>(); }
    WidgetChatMsgContent *createText() override { return make<Text>(); }
    WidgetChatMsgContent *createImage() override { return make<Image>(); }
    WidgetChatMsgContent *createVoice() override { return make<Voice>(); }
    WidgetChatMsgContent *createNotification() override { return make<Notification>(); }
    WidgetChatMsgContent *createGift() override { return make<Gift>(); }

private:
    template <class Widget, class Base = WidgetChatMsgContent>
    static Base *make()
    {
        if constexpr (std::is_void_v<Widget>)
            return nullptr;
        else
            return new Widget;
    }
};
