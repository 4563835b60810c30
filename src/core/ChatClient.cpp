/*
 * Carries chat both ways between the joined rooms and the rest of the program. A message from a
 * session enters at slot_msg_received, which normalises its type, files it if its kind is kept,
 * and only then raises signals chosen by room and type, so a listener already finds it in the
 * history. Outgoing messages are built by the static make functions and leave through sendMessage,
 * which joins the room on demand. Older messages are fetched from the platform in pages and
 * appended behind those held, while live ones go to the front.
 */
#include "core/ChatClient.h"

#include "core/ChatMessageParser.h"
#include "core/ChatRecordRow.h"
#include "core/ChatSession.h"
#include "core/DataCenter.h"
#include "core/LoginState.h"
#include "core/PlatformRequest.h"

#include <QDebug>
#include <QJsonDocument>
#include <QSet>
#include <QUuid>

namespace {

ChatClient *g_chatClient = nullptr; // the process-wide client, made by instance()

// An id of zero or below names no single user and becomes "*", while 25 becomes "25".
QString receiverText(int receiverId)
{
    return receiverId <= 0 ? QStringLiteral("*") : QString::number(receiverId);
}

QString newUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString compactJson(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Decides what fileReceived keeps. Other types, such as ChatRoomFrozen, still reach their signal
// but leave no history entry.
bool isHistoryKind(int type)
{
    static const QSet<int> kinds = {ChatText, ChatPicture, ChatVoice, ChatGift, ChatNoticeCard,
                                    ChatClassroomCard, ChatRecall, ChatRemovedByTeacher};
    return kinds.contains(type);
}

} // namespace

// The fields of a received message that the dispatch reads.
struct ChatClient::Received
{
    int type = 0;
    int sender = 0;
    int receiver = 0; // the user the room was joined for; in room 888 the peer of an echo
    bool isOwn = false;
    QDateTime time;
};

ChatClient *ChatClient::instance()
{
    if (!g_chatClient)
        g_chatClient = new ChatClient;
    return g_chatClient;
}

void ChatClient::logoutReset()
{
    if (!g_chatClient)
        return;
    // The client object itself survives, so connections that other objects made to its signals
    // stay in force for the next login.
    g_chatClient->closeAllRooms();
    g_chatClient->histories.clearChats();
}

ChatClient::ChatClient(QObject *parent) : QObject(parent) {}

ChatClient::~ChatClient()
{
    closeAllRooms();
    // Only the process-wide client resets the global pointer; destroying a separately made client
    // must leave instance() as it is.
    if (g_chatClient == this)
        g_chatClient = nullptr;
}

void ChatClient::closeAllRooms()
{
    // QMap iterates in ascending room order.
    qDeleteAll(sessions);
    // qDeleteAll leaves dangling pointers in the map. Clearing it at once keeps hasRoom and the
    // lookup in joinRoom's lambda from finding them.
    sessions.clear();
}

void ChatClient::joinRoom(unsigned int uiId, unsigned int roomId, const char *host, unsigned short port)
{
    if (sessions.contains(roomId))
        return;
    auto *session = new ChatSession(uiId, roomId, host, port);
    if (!session->hasClient()) {
        qWarning() << "ChatClient::joinRoom: no client for room" << roomId << "; the next join tries again";
        delete session;
        return;
    }
    // Only sessions that have a client get into the map, so hasRoom still being false after
    // joinRoom means that the attempt failed.
    sessions.insert(roomId, session);
    // Queued from the session's thread. What a closed session had delivered still waits
    // in the queue: it belongs to no open room (nor to the next login's) and is dropped.
    const quint64 serial = session->serial;
    // The lambda compares serials, not session pointers, because a new session for the same room
    // may be allocated at the address of the deleted one and would then pass for it.
    connect(session, &ChatSession::signal_msg_received, this,
            [this, serial](quint32 room, quint32 uiId, QJsonObject obj) {
                const ChatSession *open = sessions.value(room);
                if (open && open->serial == serial)
                    slot_msg_received(room, uiId, obj);
            });
}

bool ChatClient::hasRoom(unsigned int roomId) const
{
    return sessions.contains(roomId);
}

void ChatClient::leaveRoom(unsigned int roomId)
{
    // take yields null for a room that is not open, and deleting null does nothing, so leaving a
    // room twice has no effect.
    delete sessions.take(roomId);
}

// Ids and the type code are written as decimal strings, not as JSON numbers.
QJsonObject ChatClient::makeCourseMessage(int roomId, int receiverId, int typeId, QString content, int sendUserId,
                                          QString sendUserImg, QString sendUsername)
{
    QJsonObject message;
    message.insert("content", content);
    // Written in the parser's own format because sendMessage reads this field back through
    // ChatMessageParser when the message goes to a friend.
    message.insert("msgSendTime", QDateTime::currentDateTime().toString(ChatMessageParser::timeFormat));
    message.insert("reviceUserId", receiverText(receiverId));
    message.insert("roomId", QString::number(roomId));
    message.insert("sendUserId", QString::number(sendUserId));
    message.insert("sendUserImg", sendUserImg);
    message.insert("sendUserRole", "*");
    message.insert("sendUsername", sendUsername);
    message.insert("typeId", QString::number(typeId));
    message.insert("uuid", newUuid());
    return message;
}

// The content is itself JSON text held in a string, with two different uuids in play: the outer
// one names the recall message, the inner one the message being taken back. Notice "x" and target
// "ab" give the content {"content":"x","uuid":"ab"}.
QJsonObject ChatClient::makeRecallMessage(int roomId, QString targetUuid, QString notice, int typeId, int sendUserId,
                                          QString sendUsername, int receiverId)
{
    QJsonObject message;
    message.insert("content", compactJson({{"content", notice}, {"uuid", targetUuid}}));
    message.insert("roomId", QString::number(roomId));
    message.insert("reviceUserId", receiverText(receiverId));
    message.insert("sendUserId", QString::number(sendUserId));
    message.insert("sendUsername", sendUsername);
    message.insert("typeId", QString::number(typeId));
    message.insert("uuid", newUuid());
    return message;
}

// Returns JSON text, not an object, so that it fits the content argument of makeCourseMessage.
// Count and id are strings inside it too.
QString ChatClient::makeGiftContent(QString sendUsername, QString reviceUsername, QString giftName, int giftCount,
                                    int giftId, QString giftUrl)
{
    return compactJson({{"sendUsername", sendUsername},
                        {"reviceUsername", reviceUsername},
                        {"giftName", giftName},
                        {"giftCount", QString::number(giftCount)},
                        {"giftId", QString::number(giftId)},
                        {"giftUrl", giftUrl}});
}

// Both dispatch switches see only the result of this function, so a type missing from the set
// never reaches its case there. A new type has to be added here as well as to its switch, and to
// isHistoryKind if it is to be kept.
int ChatClient::normalizeType(int typeId)
{
    static const QSet<int> known = {ChatText, ChatPicture, ChatVoice, ChatGift, ChatMemberRemoved,
                                    ChatMembersChanged, ChatNoticeCard, ChatClassroomCard, ChatNews,
                                    ChatRecall, ChatAnswerCard203, ChatAnswerCard205, ChatAnswerCard206,
                                    ChatRemovedByTeacher, ChatOtherClassroomAnswers, ChatRoomFrozen,
                                    ChatAssistantsChanged, ChatTeacherChanged, ChatCloudDiskChanged,
                                    ChatBalanceChanged, ChatWeChatBound, ChatFriendDeleted,
                                    ChatCouponReceived, ChatUnknown};
    return known.contains(typeId) ? typeId : ChatUnknown;
}

void ChatClient::sendMessage(unsigned int roomId, QJsonObject message, QString receiver)
{
    // The host pointer comes from a temporary byte array that lives only until joinRoom returns.
    if (!hasRoom(roomId))
        joinRoom(static_cast<unsigned int>(g_nUserId), roomId, g_strChatServerHost.toLatin1().constData(),
                 static_cast<unsigned short>(g_nChatServerPort));
    // Looked up after the join rather than assumed: a failed join leaves no entry, value() gives
    // null, and the message is logged as not taken.
    ChatSession *session = sessions.value(roomId);
    if (!session || !session->send(compactJson(message), receiver)) {
        qWarning() << "ChatClient::sendMessage: room" << roomId << "took no message, uuid"
                   << message.value("uuid").toString();
        return;
    }
    if (roomId != FriendRoomId)
        return; // a course room delivers the sender's own message back
    const int type = normalizeType(ChatMessageParser::intField(message, "typeId"));
    const QDateTime time = ChatMessageParser::timeField(message, "msgSendTime");
    // The receiver is the key of the conversation, just as fileReceived uses it for the user's own
    // message from another device, so both end up in the same chat.
    const int peer = ChatMessageParser::intField(message, "reviceUserId");
    const int sender = ChatMessageParser::intField(message, "sendUserId");
    // Stored before the signal goes out, so that a slot reading the history finds the message at
    // the front. The user wrote it, hence it starts as read.
    addToHistory(FriendRoomId, peer, time, sender, type, message, true, true);
    emit signal_friend_chat_msg_received(time, static_cast<uint>(sender), static_cast<uint>(peer),
                                         static_cast<uint>(type), message);
}

// Hands out the live list, not a copy: edits by the caller change the history, and the reference
// becomes invalid when logoutReset clears the chats.
QList<ChatMsg> &ChatClient::chatHistory(unsigned int roomId, int id)
{
    return histories.chat(roomId, id);
}

// For callers holding a raw type code. addToHistory stores the code as given and expects it to be
// normalised already, as it is on the receive and send paths.
void ChatClient::storeMessage(unsigned int roomId, int id, QDateTime time, int sendUserId, int typeId,
                              const QJsonObject &message, bool atFront, bool read)
{
    addToHistory(roomId, id, time, sendUserId, normalizeType(typeId), message, atFront, read);
}

void ChatClient::addToHistory(unsigned int roomId, int id, QDateTime time, int sendUserId, int typeId,
                              const QJsonObject &message, bool atFront, bool read)
{
    histories.add(roomId, id, ChatMsg{time, sendUserId, typeId, read, message}, atFront);
}

QList<ChatMsg> &ChatClient::messagesOfDay(unsigned int roomId, int id, int sendUserId, QDate day)
{
    return histories.messagesOfDay(roomId, id, sendUserId, day);
}

QList<ChatMsg> &ChatClient::messagesOfTypes(unsigned int roomId, int id, QList<int> typeIds)
{
    return histories.messagesOfTypes(roomId, id, typeIds);
}

void ChatClient::markMessageWithdrawn(unsigned int roomId, int id, QString uuid)
{
    histories.markWithdrawn(roomId, id, uuid);
}

void ChatClient::setMessageFlag(unsigned int roomId, int id, QString uuid, bool read)
{
    histories.setRead(roomId, id, uuid, read);
}

bool ChatClient::isNewHistoryRow(const QList<ChatMsg> &list, const QDateTime &time, const QString &uuid)
{
    return ChatHistory::isNewHistoryRow(list, time, uuid);
}

void ChatClient::queryFriendHistory(int friendId, int rows)
{
    // The page is derived from the number of messages held, so no page counter is kept. Live
    // messages count as well, so a reply can overlap what is held; ChatHistory::appendRow skips
    // the rows it recognises.
    const int page = ChatRecordRow::nextPage(chatHistory(FriendRoomId, friendId).size(), rows);
    PlatformRequest("cs", "friendChat", "queryList",
                    {{"page", QString::number(page)},
                     {"reviceUiId", QString::number(g_nUserId)},
                     {"rows", QString::number(rows)},
                     {"uiId", QString::number(friendId)}})
        .send(this, &ChatClient::slot_QueryFriendChatRecord_reply);
}

void ChatClient::queryCourseHistory(int ciId, int rows)
{
    // A course chat is found by its room number, which is the course id, so the second argument is
    // not used and -1 merely fills the place.
    const int page = ChatRecordRow::nextPage(chatHistory(static_cast<unsigned int>(ciId), -1).size(), rows);
    PlatformRequest("cs", "courseChat", "queryChatRecordByTime",
                    {{"ciId", QString::number(ciId)}, {"page", QString::number(page)}, {"rows", QString::number(rows)}})
        .send(this, &ChatClient::slot_QueryCourseChatRecord_reply);
}

QJsonArray ChatClient::pageRows(const QJsonObject &reply)
{
    // A failed page is dropped quietly: the same page is asked again next time.
    if (reply.isEmpty() || !reply.value("msg").toString().isEmpty())
        return QJsonArray();
    // Missing keys turn into empty objects and arrays here, so a reply of another shape gives no
    // rows instead of failing.
    return reply.value("body").toObject().value("rows").toArray();
}

void ChatClient::slot_QueryFriendChatRecord_reply(QJsonObject data, void *)
{
    // The index is where the first newly stored row landed: 0 means the chat was empty before, a
    // negative value that the page brought nothing new. Neither raises the signal.
    const ChatHistory::PageResult page = histories.appendFriendPage(pageRows(data), g_nUserId);
    // A first page into an empty chat is only stored: the chat shows it when opened.
    if (page.index > 0)
        emit signal_friend_chat_msg_loaded(page.chatId, page.index);
}

void ChatClient::slot_QueryCourseChatRecord_reply(QJsonObject data, void *)
{
    const ChatHistory::PageResult page = histories.appendCoursePage(pageRows(data));
    if (page.index > 0)
        emit signal_course_chat_msg_loaded(page.chatId, page.index);
}

void ChatClient::updateLastReadTime(int kind, int id)
{
    // Rejects ids that name no chat, such as the -1 that stands in for the id of course chats.
    if (id < 0)
        return;
    const QString now = QDateTime::currentDateTime().toString(ChatMessageParser::timeFormat);
    const QString userId = QString::number(g_nUserId);
    if (kind == 1 && DataCenter::instance()->isFriend(id))
        PlatformRequest("aas", "user", "saveOrUpdateFriend",
                        {{"flag", "2"}, {"lastReadTime", now}, {"uflUiId", QString::number(id)}, {"uiId", userId}})
            .send(this, &ChatClient::slot_updateLastReadTime_reply_finished);
    else if (kind == 2 && DataCenter::instance()->courseEntry(id))
        PlatformRequest("rms", "courseJoinUser", "saveOrUpdate",
                        {{"ciId", QString::number(id)}, {"flag", "2"}, {"lastReadTime", now}, {"uiId", userId}})
            .send(this, &ChatClient::slot_updateLastReadTime_reply_finished);
}

void ChatClient::markRead(unsigned int roomId, int id)
{
    // The histories and the platform name chats differently: for a friend the id counts and the
    // room is shared, for a course the room number is the id to report.
    if (roomId == FriendRoomId)
        updateLastReadTime(1, id);
    else
        updateLastReadTime(2, static_cast<int>(roomId));
}

void ChatClient::slot_updateLastReadTime_reply_finished(QJsonObject obj, void *)
{
    // Both kinds of read mark are answered here. An empty text means success, which is not
    // announced.
    const QString error = PlatformRequest::failureText(obj, QStringLiteral("网络异常！"));
    if (!error.isEmpty())
        emit signal_request_failed(error);
}

void ChatClient::slot_msg_received(quint32 roomId, quint32 uiId, QJsonObject obj)
{
    Received received;
    // Normalised once at the entrance, so filing and both dispatchers can compare against the
    // known codes directly.
    received.type = normalizeType(ChatMessageParser::intField(obj, "typeId"));
    received.sender = ChatMessageParser::intField(obj, "sendUserId");
    received.time = ChatMessageParser::timeField(obj, "msgSendTime");
    // The session's user is the logged-in user; each client checks against its own.
    received.isOwn = received.sender == static_cast<int>(uiId);
    // For user 7 in the friend room, a message from 9 keeps receiver 7, while 7's own message to
    // 9, echoed from another device, gets receiver 9.
    received.receiver = static_cast<int>(uiId);
    if (roomId == FriendRoomId && received.isOwn)
        received.receiver = ChatMessageParser::intField(obj, "reviceUserId"); // sent from another device

    fileReceived(roomId, received, obj);
    // This signal comes on top of the one for the room below: neither dispatcher has a case for
    // this type, so their default branches pass the same message on as chat.
    if (received.type == ChatOtherClassroomAnswers)
        emitOtherClassroomAnswers(obj);
    // The room reported is the one named inside the message, not the spirit room through which it
    // arrived.
    if (roomId == SpiritRoomId)
        emit signal_spirit_msg_received(static_cast<uint>(ChatMessageParser::intField(obj, "roomId")), obj);
    else if (roomId == FriendRoomId)
        dispatchFriendRoom(received, obj);
    else
        dispatchCourseRoom(roomId, received, obj);
}

void ChatClient::fileReceived(quint32 roomId, const Received &received, const QJsonObject &obj)
{
    if (!isHistoryKind(received.type))
        return;
    // A friend message is filed under the peer of the conversation: the sender, or
    // for the user's own message from another device its receiver.
    const int chatId = roomId == FriendRoomId ? (received.isOwn ? received.receiver : received.sender)
                                              : static_cast<int>(roomId);
    // The user's own messages count as read from the start, except notice cards, which begin
    // unread even for their sender.
    const bool read = received.isOwn && received.type != ChatNoticeCard;
    // New arrivals must go to the front, because isNewHistoryRow takes the last entry to be the
    // oldest.
    addToHistory(roomId, chatId, received.time, received.sender, received.type, obj, true, read);
}

// The content is a JSON object here, but the answer list within it is JSON text and needs a second
// parse. Text that does not parse gives an empty array, and the signal is still raised.
void ChatClient::emitOtherClassroomAnswers(const QJsonObject &obj)
{
    const QJsonObject content = obj.value("content").toObject();
    const QJsonArray answers =
        QJsonDocument::fromJson(content.value("coursePeroidAnswersList").toString().toUtf8()).array();
    emit signal_answer_other_classroom_msg_received(content.value("tiId").toInt(), content.value("isTeacher").toInt(),
                                                    answers);
}

void ChatClient::dispatchFriendRoom(const Received &received, const QJsonObject &obj)
{
    // The types with a case of their own are not history kinds, so the signal alone carries them.
    // The rest, ChatUnknown included, go out as friend chat.
    switch (received.type) {
    case ChatNews:
        emit signal_news_chat_msg_received(obj);
        break;
    case ChatCloudDiskChanged:
        emit signal_clouddisk_changed(ChatMessageParser::intField(obj, "nrfParentId"));
        break;
    case ChatBalanceChanged:
        emit signal_update_balance();
        break;
    case ChatWeChatBound:
        emit signal_bind_wechat();
        break;
    case ChatFriendDeleted:
        emit signal_delete_friend(ChatMessageParser::intField(obj, "targetId"));
        break;
    case ChatCouponReceived:
        emit signal_get_coupon();
        break;
    default:
        emit signal_friend_chat_msg_received(received.time, static_cast<uint>(received.sender),
                                             static_cast<uint>(received.receiver), static_cast<uint>(received.type),
                                             obj);
        break;
    }
}

void ChatClient::dispatchCourseRoom(quint32 roomId, const Received &received, const QJsonObject &obj)
{
    const uint sender = static_cast<uint>(received.sender);
    const uint type = static_cast<uint>(received.type);
    // Five commands about the room and its people share one signal; the listener tells them apart
    // by the type passed along. Types meant for the friend room have no case here and would go out
    // as course chat.
    switch (received.type) {
    case ChatMemberRemoved:
    case ChatMembersChanged:
    case ChatRoomFrozen:
    case ChatAssistantsChanged:
    case ChatTeacherChanged:
        emit signal_room_cmd_msg_received(roomId, sender, type, obj);
        break;
    case ChatAnswerCard203:
    case ChatAnswerCard205:
    case ChatAnswerCard206:
        emit signal_answer_chat_msg_received(roomId, sender,
                                             static_cast<uint>(ChatMessageParser::intField(obj, "questionId")), type,
                                             obj);
        break;
    default:
        emit signal_course_chat_msg_received(roomId, received.time, sender, type, obj);
        break;
    }
}
