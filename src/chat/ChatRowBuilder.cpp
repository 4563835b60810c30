/*
 * Turns one message into a finished row widget. build picks the factory, fills the row, then
 * creates the content for the kind and puts it into the row; voice bubbles are also entered in the
 * owner's table.
 */
#include "ChatRowBuilder.h"

#include "chat/ChatMsgFactory.h"
#include "chat/ChatVoiceTable.h"
#include "chat/WidgetChatMsgListItem.h"
#include "chat/WidgetChatMsgVoice.h"
#include "core/ChatMessageType.h"
#include "core/LoginState.h"

#include <memory>

namespace ChatRowBuilder {

namespace {

// The classroom's factories make no gift or classroom card.
WidgetChatMsgContent *makeContent(ChatMsgFactory &factory, int type)
{
    switch (type) {
    // A notice card is shown in an ordinary text bubble.
    case ChatText:
    case ChatNoticeCard:
        return factory.createText();
    case ChatPicture:
        return factory.createImage();
    case ChatVoice:
        return factory.createVoice();
    case ChatGift:
        return factory.createGift();
    case ChatClassroomCard:
        return factory.createNotification();
    default:
        return nullptr;
    }
}

} // namespace

WidgetChatMsgListItem *build(const Place &place, const QDateTime &time, int senderId, int type,
                             const QJsonObject &message, bool read)
{
    // The side follows from comparing the sender with the logged-in user. The factory is needed
    // only during this call and is freed at its end.
    std::unique_ptr<ChatMsgFactory> factory(ChatMsgFactory::create(senderId != g_nUserId, place.out));
    WidgetChatMsgListItem *row = factory->createItem();
    if (!row)
        return nullptr;
    row->setMessage(time, senderId, message);
    WidgetChatMsgContent *content = makeContent(*factory, type);
    // A kind without content here still yields a row, just with no content widget.
    if (content) {
        content->setContent(type, message, read, place.courseChat);
        // Recorded under the message uuid, by which a later stop or withdrawal finds the bubble.
        if (auto *voice = qobject_cast<WidgetChatMsgVoice *>(content); voice && place.voices)
            place.voices->add(message.value(QStringLiteral("uuid")).toString(), voice);
        row->setContentWidget(content);
    }
    return row;
}

} // namespace ChatRowBuilder
