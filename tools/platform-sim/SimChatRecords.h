#pragma once

#include "FakePlatform/FakeChatRecords.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

class FakePlatform;
class SimDataSet;

// The chat-record service (path cs) over the seed's records ("friendMessages",
// "courseMessages") and every friend and course message the message server relays from
// then on, so that a user who was away finds them in the history pages and the unread
// counts at his next login. The read marks of the chats (aas user/saveOrUpdateFriend and
// rms courseJoinUser/saveOrUpdate, flag "2" with `lastReadTime`) set where the unread
// counts of the friend list and the course list begin.
class SimChatRecords
{
public:
    explicit SimChatRecords(SimDataSet &data);

    // Adds the routes to the platform; this object must outlive it. Installed after the
    // course members, whose courseJoinUser/saveOrUpdate it answers for read marks only.
    void install(FakePlatform &platform);

    // One message the message server relayed: `senderId` is the user of the connection
    // it came from, `receiver` the receiver text of the send. Kinds that a chat keeps
    // (texts, pictures, voices, gifts, notices, classroom cards, recalls and removals)
    // sent to a friend ("888" in room 888) or to a course room ("*") become records;
    // anything else is left out.
    void keep(quint32 senderId, quint32 roomId, const QString &receiver, const QByteArray &text);

private:
    QJsonObject markFriendRead(const QJsonObject &params);

    SimDataSet &m_data;
    FakeChatRecords m_records;
};
