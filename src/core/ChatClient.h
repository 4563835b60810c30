#pragma once

#include "core/ChatHistory.h"
#include "core/ChatMessageType.h"
#include "core/ChatMsg.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class ChatSession;

// The chat core of the process: one ChatSession per joined room, the send path, the
// dispatch of every received message to its signal, and the chat histories with their
// read marks. GUI thread only; received messages arrive queued from the sessions.
class ChatClient : public QObject
{
    Q_OBJECT
public:
    // The process-wide client, made on first use; never deleted.
    static ChatClient *instance();
    // Closes every room and empties the histories of the process-wide client, if it
    // exists; makes none.
    static void logoutReset();

    // A client of its own; the program uses instance(), tests make several.
    explicit ChatClient(QObject *parent = nullptr);
    ~ChatClient() override;

    // Opens the room unless it is open. When the message library cannot make a client
    // the room stays closed, so the next join tries again.
    void joinRoom(unsigned int uiId, unsigned int roomId, const char *host, unsigned short port);
    bool hasRoom(unsigned int roomId) const;
    void leaveRoom(unsigned int roomId);

    static QJsonObject makeCourseMessage(int roomId, int receiverId, int typeId, QString content, int sendUserId,
                                         QString sendUserImg, QString sendUsername);
    static QJsonObject makeRecallMessage(int roomId, QString targetUuid, QString notice, int typeId, int sendUserId,
                                         QString sendUsername, int receiverId);
    static QString makeGiftContent(QString sendUsername, QString reviceUsername, QString giftName, int giftCount,
                                   int giftId, QString giftUrl);
    // A code of the ChatMessageType table stays; every other value becomes 999.
    static int normalizeType(int typeId);

    // Sends `message` into the room (joining it first when needed) to `receiver`
    // ("888" friend message, "*" course room). A friend message shows at once: it goes
    // into the history and out as a friend chat message. A message that cannot be
    // handed to the room is logged and not shown as sent.
    void sendMessage(unsigned int roomId, QJsonObject message, QString receiver);

    QList<ChatMsg> &chatHistory(unsigned int roomId, int id);
    void storeMessage(unsigned int roomId, int id, QDateTime time, int sendUserId, int typeId,
                      const QJsonObject &message, bool atFront, bool read);
    void addToHistory(unsigned int roomId, int id, QDateTime time, int sendUserId, int typeId,
                      const QJsonObject &message, bool atFront, bool read);
    QList<ChatMsg> &messagesOfDay(unsigned int roomId, int id, int sendUserId, QDate day);
    QList<ChatMsg> &messagesOfTypes(unsigned int roomId, int id, QList<int> typeIds);
    void markMessageWithdrawn(unsigned int roomId, int id, QString uuid);
    void setMessageFlag(unsigned int roomId, int id, QString uuid, bool read);
    static bool isNewHistoryRow(const QList<ChatMsg> &list, const QDateTime &time, const QString &uuid);

    // Ask the platform for the next older page of a chat (pages of `rows` records).
    void queryFriendHistory(int friendId, int rows);
    void queryCourseHistory(int ciId, int rows);

    // Tells the platform the user read a friend chat (kind 1, id the friend) or a
    // course chat (kind 2, id the course); only for a friend or a cached course.
    void updateLastReadTime(int kind, int id);
    // The same for the chat (roomId, id) as the histories name it.
    void markRead(unsigned int roomId, int id);

signals:
    void signal_news_chat_msg_received(QJsonObject obj);
    void signal_friend_chat_msg_received(QDateTime sendTime, uint sendUserId, uint receiverId, uint msgType,
                                         QJsonObject obj);
    void signal_course_chat_msg_received(uint roomId, QDateTime sendTime, uint sendUserId, uint msgType,
                                         QJsonObject obj);
    void signal_answer_chat_msg_received(uint roomId, uint sendUserId, uint questionId, uint msgType,
                                         QJsonObject obj);
    void signal_room_cmd_msg_received(uint roomId, uint sendUserId, uint msgType, QJsonObject obj);
    void signal_spirit_msg_received(uint roomId, QJsonObject obj);
    void signal_clouddisk_changed(int parentId);
    void signal_friend_chat_msg_loaded(int friendId, int index);
    void signal_course_chat_msg_loaded(int ciId, int index);
    void signal_update_balance();
    void signal_bind_wechat();
    void signal_delete_friend(int nFriendId);
    void signal_get_coupon();
    void signal_answer_other_classroom_msg_received(int tiId, int isTeacher, QJsonArray answerArray);
    // A read mark was refused or never answered: the text to show ("网络异常！" or the
    // platform's `msg`). The home window shows it in the shared message box.
    void signal_request_failed(QString text);

private slots:
    void slot_msg_received(quint32 roomId, quint32 uiId, QJsonObject obj);
    void slot_QueryFriendChatRecord_reply(QJsonObject data, void *);
    void slot_QueryCourseChatRecord_reply(QJsonObject data, void *);
    void slot_updateLastReadTime_reply_finished(QJsonObject obj, void *);

private:
    struct Received;

    // The rows of a good history page; empty for a failed one.
    static QJsonArray pageRows(const QJsonObject &reply);

    void closeAllRooms();
    void fileReceived(quint32 roomId, const Received &received, const QJsonObject &obj);
    void emitOtherClassroomAnswers(const QJsonObject &obj);
    void dispatchFriendRoom(const Received &received, const QJsonObject &obj);
    void dispatchCourseRoom(quint32 roomId, const Received &received, const QJsonObject &obj);

    QMap<quint32, ChatSession *> sessions; // owned
    ChatHistory histories;
};
