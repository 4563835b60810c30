#pragma once

#include "core/DataCenter.h"

#include <QDateTime>
#include <QDialog>
#include <QJsonObject>
#include <QList>

class ChatActions;
class ChatMessageView;
class QAction;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTextEdit;
class WidgetChatMsgListItem;

// The chat window of the live classroom, run modally by the classroom window: the
// course's room chat, or in a temporary one-to-one classroom the private chat with the
// other member over the personal room. Text, picture, voice and notice rows only; the
// classroom can mute the user. Rows, recall and removal, sending and the message actions
// are the chat page's (ChatMessageView, ChatActions). The share entry accepts the dialog
// with a picture for the classroom's board.
class DialogCourseChat : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kMaxInputLength = 100;

    explicit DialogCourseChat(QWidget *parent = nullptr);

    // roomId: 888 with the other member as userId in a private chat, else the course.
    void openChat(int roomId, int userId, int ignoredMemberId, bool shareAllowed);
    void setMenuVisible(int value);
    void setLocked(bool muted);
    QString currentImagePath() const;
    int currentMessageSender() const;

    int chatMode() const { return m_nChatType; }
    bool isMuted() const { return m_bMuted; }
    // Whether the message menu offers "共享" to put a picture on the board.
    bool offersShare() const { return m_bShareAllowed && m_bShareVisible; }
    ChatMessageView *messageView() const { return m_view; }

signals:
    void Signal_CutPic();
    void signal_SelfLogin();

public slots:
    void slot_SelfLogin();
    void slot_PicToChat(QString strPic, int nRoomId);
    void slot_voice_stop();
    void slot_course_chat_msg_received(uint roomId, QDateTime sendTime, uint sendUserId, uint msgType,
                                       QJsonObject obj);
    void slot_friend_chat_msg_received(QDateTime sendTime, uint sendUserId, uint receiverId, uint msgType,
                                       QJsonObject obj);
    void slot_course_chat_msg_loaded(int ciId, int index);
    void slot_friend_chat_msg_loaded(int friendId, int index);
    void slot_show_msg_control_menu(QPoint pos);
    void slot_msg_control_remove();
    void slot_msg_control_recall();
    void slot_show_big_image();
    void slot_save_image();
    void slot_share_image();

private slots:
    void on_pushButtonClose_clicked();
    void on_pushButtonMoreMsg_clicked();
    void on_PButtonAccurate_clicked();
    void on_PButtonClearDisplay_clicked();
    void on_PButtonLock_clicked();
    void on_pushButtonSend_clicked();
    void on_textEdit_textChanged();
    void on_PButtonPicture_clicked();
    void on_PButtonCut_clicked();
    void on_PButtonVoice_clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // DialogCourseChatForm.cpp
    void buildForm();
    QWidget *buildTitleBar();
    QWidget *buildPages();
    QWidget *buildToolBar();
    QWidget *buildEditor();
    void createActions();
    void setAccurateLook(bool isOn);

    int chatRoom() const;
    int receiverId() const;
    void loadRecentMessages();
    void showMessages(bool hasRows);
    void receive(const QDateTime &time, int senderId, int type, const QJsonObject &message);
    // The muted notice, when muted; true when the action may go on.
    bool maySpeak() const;

    int m_nChatType = 2;
    int m_nRoomId = -1;
    int m_nPeerId = -1;
    bool m_bShareAllowed = false;
    bool m_bShareVisible = true;
    bool m_bMuted = false;
    bool m_bAccurateView = false;
    QList<CourseMember> m_listMembers;
    QString m_strSharedImage;   // the shared row's picture, kept past the row's life
    int m_nSharedSender = -1;

    QAction *m_actDeleteMessage = nullptr;
    QAction *m_actRecallMessage = nullptr;
    QAction *m_actShowImage = nullptr;
    QAction *m_actSaveImage = nullptr;
    QAction *m_actShareImage = nullptr;

    ChatMessageView *m_view = nullptr;   // child
    ChatActions *m_actions = nullptr;    // child

    QStackedWidget *m_stackedWidget = nullptr;
    QWidget *m_pageMsgDisplay = nullptr;
    QWidget *m_pageLogo = nullptr;
    QListWidget *m_listWidgetMsgDisplay = nullptr;
    QPushButton *m_PButtonAccurate = nullptr;
    QPushButton *m_PButtonLock = nullptr;
    QTextEdit *m_textEdit = nullptr;
    QPushButton *m_pushButtonSend = nullptr;
};
