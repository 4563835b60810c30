/*
 * Holds conversations in memory, friend chats by peer and course chats by room, and searches them.
 * Live messages are prepended and platform pages appended, so lists run from newest to oldest;
 * isNewHistoryRow relies on that order to recognise rows already held. Both searches fill the same
 * results list, so a returned reference shows its matches only until the next search.
 */
#include "core/ChatHistory.h"

#include "core/ChatMessageParser.h"
#include "core/ChatMessageType.h"
#include "core/ChatRecordRow.h"
#include "core/ChatClient.h"

// operator[] creates an empty list for a chat not seen before, so a caller gets a list in either
// case. Searches and marks go through findChat, which adds nothing to the maps.
QList<ChatMsg> &ChatHistory::chat(unsigned int roomId, int id)
{
    return roomId == FriendRoomId ? friendHistories[id] : courseHistories[roomId];
}

QList<ChatMsg> *ChatHistory::findChat(unsigned int roomId, int id)
{
    if (roomId == FriendRoomId) {
        const auto it = friendHistories.find(id);
        return it == friendHistories.end() ? nullptr : &it.value();
    }
    const auto it = courseHistories.find(roomId);
    return it == courseHistories.end() ? nullptr : &it.value();
}

void ChatHistory::add(unsigned int roomId, int id, const ChatMsg &entry, bool atFront)
{
    QList<ChatMsg> &list = chat(roomId, id);
    if (atFront)
        list.prepend(entry);
    else
        list.append(entry);
}

QList<ChatMsg> &ChatHistory::messagesOfDay(unsigned int roomId, int id, int sendUserId, const QDate &day)
{
    results.clear();
    const QList<ChatMsg> *list = findChat(roomId, id);
    // Sender 0 matches nobody, a negative sender matches everybody, and a positive one only that
    // user.
    if (!list || sendUserId == 0)
        return results;
    for (const ChatMsg &entry : *list)
        if (entry.time.date() == day && (sendUserId < 0 || entry.sendUserId == sendUserId))
            results.append(entry);
    return results;
}

QList<ChatMsg> &ChatHistory::messagesOfTypes(unsigned int roomId, int id, const QList<int> &typeIds)
{
    results.clear();
    if (const QList<ChatMsg> *list = findChat(roomId, id))
        for (const ChatMsg &entry : *list)
            if (typeIds.contains(entry.typeId))
                results.append(entry);
    return results;
}

void ChatHistory::markWithdrawn(unsigned int roomId, int id, const QString &uuid)
{
    QList<ChatMsg> *list = findChat(roomId, id);
    if (!list)
        return;
    for (ChatMsg &entry : *list) {
        if (entry.message.value("uuid").toString() == uuid) {
            // The entry and its JSON stay in place; with the type changed, a messagesOfTypes
            // search for its former kind no longer finds it.
            entry.typeId = ChatUnknown;
            return;
        }
    }
}

void ChatHistory::setRead(unsigned int roomId, int id, const QString &uuid, bool read)
{
    if (QList<ChatMsg> *list = findChat(roomId, id))
        for (ChatMsg &entry : *list)
            if (entry.message.value("uuid").toString() == uuid)
                entry.read = read;
}

ChatHistory::PageResult ChatHistory::appendFriendPage(const QJsonArray &rows, int selfId)
{
    PageResult result;
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
        // The page is taken to belong to one chat: chatId ends up as that of the last row, even if
        // that row was skipped.
        result.chatId = ChatRecordRow::friendOf(row, selfId);
        appendRow(FriendRoomId, result.chatId, row, ChatRecordRow::friendMessage(row), "ucrType", result);
    }
    return result;
}

ChatHistory::PageResult ChatHistory::appendCoursePage(const QJsonArray &rows)
{
    PageResult result;
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
        result.chatId = row.value("ciId").toInt();
        appendRow(static_cast<unsigned int>(result.chatId), -1, row, ChatRecordRow::courseMessage(row), "ccrType", result);
    }
    return result;
}

void ChatHistory::appendRow(unsigned int roomId, int chatId, const QJsonObject &row, const QJsonObject &message,
                            const QString &typeKey, PageResult &result)
{
    QList<ChatMsg> &list = chat(roomId, chatId);
    const QDateTime time = ChatMessageParser::timeField(row, "createTime");
    if (!isNewHistoryRow(list, time, row.value("uuid").toString()))
        return;
    // Taken once, before the first append: with 30 messages held it becomes 30 and stays there for
    // the rest of the page.
    if (result.index < 0)
        result.index = list.size();
    ChatMsg entry;
    entry.time = time;
    entry.sendUserId = row.value("uiId").toInt();
    entry.typeId = ChatClient::normalizeType(row.value(typeKey).toInt());
    entry.read = true;
    entry.message = message;
    list.append(entry);
}

// With the oldest entry at 10:00, a row of 10:05 is refused and one of 09:55 accepted. Several
// messages can share a time, so a row of 10:00 is refused only if its uuid is found among the
// entries of that time at the end of the list.
bool ChatHistory::isNewHistoryRow(const QList<ChatMsg> &list, const QDateTime &time, const QString &uuid)
{
    if (list.isEmpty())
        return true;
    const QDateTime oldest = list.last().time;
    if (oldest < time)
        return false;
    if (time != oldest)
        return true;
    for (int i = list.size() - 1; i >= 0 && list.at(i).time == time; --i)
        if (list.at(i).message.value("uuid").toString() == uuid)
            return false;
    return true;
}

void ChatHistory::clearChats()
{
    friendHistories.clear();
    courseHistories.clear();
}
