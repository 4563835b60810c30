#pragma once

#include "core/ChatMsg.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>

class ChatVoiceTable;
class QListWidget;
class WidgetChatMsgListItem;

// The message list of a chat view, shared by the chat page and the classroom chat
// dialog: rows made by the factory of the view's place, history walked into place, older
// pages put on top, recall and removal notices turning their target into an information
// line, and the voice bubbles of the rows shown. The view owns no list: it works on the
// list widget of its owner, which must outlive it.
class ChatMessageView : public QObject
{
    Q_OBJECT
public:
    // The open chat as the histories name it.
    struct Chat
    {
        unsigned int historyRoom = 0;   // 888 for a friend or private chat, else the course room
        int historyId = -1;             // the friend or peer; -1 in a course room
        bool courseChat = false;        // a course room: its teachers and assistants may remove
    };

    // out: the home chat page's rows; shownKinds: the kinds that make a row here.
    ChatMessageView(QListWidget *list, bool out, QList<int> shownKinds, QObject *parent);

    void setChat(const Chat &chat) { m_chat = chat; }
    const Chat &chat() const { return m_chat; }

    // Deletes every row; the bubbles go from the voice table with them.
    void clearRows();
    // A message of the open chat: a row for a shown kind, a recall or removal applied.
    void placeMessage(const QDateTime &time, int senderId, int type, const QJsonObject &message, bool append,
                      bool read);
    // A history (newest first) under the rows shown, oldest on top.
    void appendHistory(const QList<ChatMsg> &history, bool allRead = false);
    // The entries from `index` on of a history (newest first) above the rows shown.
    void insertOlder(const QList<ChatMsg> &history, int index);
    void scrollToLast();
    int rowCount() const;

    // The row of the first selected item, or null.
    WidgetChatMsgListItem *selectedRow() const;
    // The row at a list position, or null (information lines included).
    WidgetChatMsgListItem *rowAt(int index) const;

    ChatVoiceTable *voices() const { return m_voices; }
    // Stops the voice playing anywhere in the program.
    void stopVoice();

signals:
    // An unread notice (kind 100) got its row.
    void signal_unread_notice(QString uuid, QString text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addRow(WidgetChatMsgListItem *row, bool append);
    // The size a row's item takes in the list.
    QSize itemSize(const QWidget *row) const;
    void fitRowsToWidth();
    void applyWithdrawal(int senderId, int type, const QJsonObject &message);
    // A recall counts only from the sender of its target, a removal only from a teacher
    // or assistant of the course, as the messages name their senders.
    bool mayWithdraw(int senderId, int type, const QString &target, const WidgetChatMsgListItem *row) const;
    int historySender(const QString &uuid) const;

    QListWidget *m_list;
    bool m_out;
    QList<int> m_shownKinds;
    Chat m_chat;
    ChatVoiceTable *m_voices;   // child
};
