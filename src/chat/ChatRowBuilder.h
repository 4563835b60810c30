#pragma once

#include <QDateTime>
#include <QJsonObject>

class ChatVoiceTable;
class WidgetChatMsgListItem;

// How both chat places turn a message into a row: the factory of the place and side,
// the row, its content widget by kind, and the voice bubbles recorded in the owner's
// voice table. The caller owns the row.
namespace ChatRowBuilder {

struct Place
{
    bool out;                 // the home chat page; false for the classroom chat
    bool courseChat;          // the open chat is a course chat
    ChatVoiceTable *voices;   // the owner's voice bubbles
};

// Null when the place makes no row of this message.
WidgetChatMsgListItem *build(const Place &place, const QDateTime &time, int senderId, int type,
                             const QJsonObject &message, bool read);

} // namespace ChatRowBuilder
