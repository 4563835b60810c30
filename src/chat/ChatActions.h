#pragma once

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>

class ChatMessageView;
class DownloadZt;
class QAction;
class UploadZt;
class WidgetChatMsgListItem;

// What the chat page and the classroom chat dialog do alike to send into the open chat
// and to act on one message: build and send the message JSON, pictures (reduced copy
// first, then the picture, then the message) and voice messages, gifts, recall and
// removal with their chat-record request, the picture viewer and saving a picture.
// Nothing sent is listed here: every message comes back through the chat client.
// Every send keeps its own file, length and chat (kind, room and receiver) from the
// click to the message: a second pick while the first one uploads sends both, each
// once, and a switch to another chat meanwhile sends nothing there. Transfers are
// children of the owner widget.
class ChatActions : public QObject
{
    Q_OBJECT
public:
    enum Kind { FriendKind = 1, CourseKind = 2 };

    struct Chat
    {
        int kind = 0;              // 1 friend or private chat, 2 course room; 0 none
        unsigned int room = 0;     // 888 or the course room
        int receiverId = -1;       // the friend or peer; -1 in a course room

        bool operator==(const Chat &other) const
        {
            return kind == other.kind && room == other.room && receiverId == other.receiverId;
        }
        bool operator!=(const Chat &other) const { return !(*this == other); }
    };

    // The largest picture a user may send (10 MiB; exactly that is allowed).
    static constexpr qint64 kMaxPictureBytes = 10485760;
    static constexpr int kUploadTimeoutMs = 5000;

    explicit ChatActions(QObject *owner);

    void setChat(const Chat &chat) { m_chat = chat; }
    const Chat &chat() const { return m_chat; }
    bool hasChat() const { return m_chat.kind == FriendKind || m_chat.kind == CourseKind; }

    // "888" to a friend or peer, "*" to a room.
    static QString receiverText(const Chat &chat);
    // A message of the chat from the user, every value a string.
    static QJsonObject makeMessage(const Chat &chat, int type, const QString &content);
    // Into the chat; joins the room first when the chat client has not.
    static void sendChatMessage(const Chat &chat, const QJsonObject &message);

    // The text after the sensitive-word filter, as kind 0 (or 100 for a notice).
    void sendText(const QString &text, int type);
    // Runs the picture picker (with `caption`); false when nothing was picked. A picture
    // above kMaxPictureBytes is refused with a notice.
    bool pickAndSendPicture(const QString &caption);
    // A picture without the size check (screenshots).
    void sendPicture(const QString &path);
    void sendVoice(const QString &path, int seconds);
    // Nothing when the receiver is not cached.
    void sendGift(int receiverId, int count, const QString &giftName, int giftId, const QString &giftImage);

    // The owner's entries of the message menu; share is null where there is none.
    struct MenuActions
    {
        QAction *remove;
        QAction *recall;
        QAction *showImage;
        QAction *saveImage;
        QAction *share;
    };
    // The menu of the view's selected row at the cursor, with the entries its rules
    // allow; nothing without a selected row or an entry.
    void runMessageMenu(const ChatMessageView &view, bool shareAllowed, const MenuActions &actions) const;

    // Each acts on the view's selected row; nothing without one. The voice playing stops
    // before a recall; a removal asks first.
    void recallSelected(ChatMessageView &view);
    void removeSelected(const ChatMessageView &view);
    void showSelectedImage(const ChatMessageView &view);
    // `filterPrefix` goes in front of "(*.suffix)" in the picker's filter.
    void saveSelectedImage(const ChatMessageView &view, const QString &filterPrefix);

signals:
    // A picture message went out; `source` is the path that was given to send.
    void signal_picture_sent(QString source);
    // The owner's login elsewhere: closes the picker and viewer that run.
    void signal_SelfLogin();

private slots:
    void slot_UploadThumbnailCompleted(UploadZt *upload, bool ok);
    void slot_UploadImgCompleted(UploadZt *upload, bool ok);
    void slot_UploadVoiceCompleted(UploadZt *upload, bool ok);
    void slot_RemoveChatRecord_reply(QJsonObject reply, void *);
    void slot_dz_DownloadComplete(DownloadZt *download, bool ok);

private:
    struct PendingPicture
    {
        QString source;   // as given to sendPicture
        QString staged;   // the copy under its own name that goes to the file server
        Chat chat;        // the chat open when it was sent
    };
    struct PendingVoice
    {
        int seconds = 0;
        Chat chat;        // the chat open when it was sent
    };

    UploadZt *upload(const Chat &chat, const QString &path);
    void withdraw(const WidgetChatMsgListItem &row, const QString &notice, int type);
    void removeChatRecord(const QString &uuid);
    static bool copyReplacing(const QString &from, const QString &to);

    QObject *m_owner;
    Chat m_chat;
    QHash<UploadZt *, PendingPicture> m_pictures;
    QHash<UploadZt *, PendingVoice> m_voices;
    QHash<DownloadZt *, QString> m_saveTargets;
};
