#pragma once

#include "core/ChatMsg.h"

#include <QDate>
#include <QJsonArray>
#include <QList>
#include <QMap>
#include <QString>

// The chat histories of one login: one list per friend (room 888) and one per other
// room, each newest first. Live messages go to the front, pages of older records to
// the end. GUI thread only.
class ChatHistory
{
public:
    // Where a page of platform records went: the chat of the last row, and the index
    // at which the first new row was put (-1 when none was new).
    struct PageResult
    {
        int chatId = -1;
        int index = -1;
    };

    // The list of (roomId, id): friendHistories[id] for room 888, else
    // courseHistories[roomId]; made when missing.
    QList<ChatMsg> &chat(unsigned int roomId, int id);

    void add(unsigned int roomId, int id, const ChatMsg &entry, bool atFront);

    // Entries of the chat on `day` by `sendUserId` (negative: anyone, 0: nobody).
    QList<ChatMsg> &messagesOfDay(unsigned int roomId, int id, int sendUserId, const QDate &day);
    QList<ChatMsg> &messagesOfTypes(unsigned int roomId, int id, const QList<int> &typeIds);

    // The newest entry with `uuid` becomes kind 999; its message stays as it was.
    void markWithdrawn(unsigned int roomId, int id, const QString &uuid);
    // Every entry with `uuid` gets the read mark.
    void setRead(unsigned int roomId, int id, const QString &uuid, bool read);

    // Appends the rows of a friend-chat page (platform records, newest first) that
    // are not in the list yet, each under the friend of the row.
    PageResult appendFriendPage(const QJsonArray &rows, int selfId);
    // The same for a course-chat page, each row under its course room.
    PageResult appendCoursePage(const QJsonArray &rows);

    // Whether a record (time, uuid) belongs behind the oldest entry of `list`: older
    // than it, or as old and with a uuid that none of the equally old entries has.
    static bool isNewHistoryRow(const QList<ChatMsg> &list, const QDateTime &time, const QString &uuid);

    // Empties every chat; the last search result stays.
    void clearChats();

private:
    QList<ChatMsg> *findChat(unsigned int roomId, int id);
    void appendRow(unsigned int roomId, int chatId, const QJsonObject &row, const QJsonObject &message,
                   const QString &typeKey, PageResult &result);

    QMap<int, QList<ChatMsg>> friendHistories;
    QMap<unsigned int, QList<ChatMsg>> courseHistories;
    QList<ChatMsg> results;
};
