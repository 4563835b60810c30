/*
 * Shows one chat at a time, a room's or a private one, and lets the user write into it. openChat()
 * must come first: it fixes the chat type and ids that every later filter, query and send reads,
 * then loads the stored rows. New messages and older pages arrive as ChatClient signals, are
 * checked against those ids and handed to m_view. User actions pass the mute check where they need
 * it and go on to m_actions. Two stacked pages, the list and the logo, are switched as rows come
 * and go.
 */
#include "DialogCourseChat.h"

#include "chat/ChatActions.h"
#include "chat/ChatInput.h"
#include "chat/ChatMessageView.h"
#include "chat/VoiceChatDlg.h"
#include "chat/WidgetChatMsgListItem.h"
#include "chat/dialogAccurateCalendar.h"
#include "core/ChatClient.h"
#include "core/ChatMessageType.h"
#include "core/Global.h"
#include "core/LoginState.h"
#include "core/ModalRun.h"
#include "core/ReplyNotice.h"

#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>

namespace {

constexpr int kHistoryPageRows = 10;
constexpr int kNoAudioOutputMs = 5000;
// The two values of m_nChatType, which chatMode() hands to callers as a plain int; the field
// starts as 2, the room chat.
constexpr int kPrivateChat = 1;
constexpr int kRoomChat = 2;

} // namespace

DialogCourseChat::DialogCourseChat(QWidget *parent)
    : QDialog(parent)
{
    // Has to run first: the view below wraps the list built here, and the event filter needs the
    // text box.
    buildForm();
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    setAttribute(Qt::WA_TranslucentBackground);
    m_view = new ChatMessageView(m_listWidgetMsgDisplay, false, {ChatText, ChatPicture, ChatVoice, ChatNoticeCard}, this);
    m_actions = new ChatActions(this);
    connect(this, &DialogCourseChat::signal_SelfLogin, m_actions, &ChatActions::signal_SelfLogin);
    m_textEdit->installEventFilter(this);
    // Turns off the text box's built-in copy and paste menu.
    m_textEdit->setContextMenuPolicy(Qt::NoContextMenu);
    createActions();
    connect(m_listWidgetMsgDisplay, &QListWidget::customContextMenuRequested, this,
            &DialogCourseChat::slot_show_msg_control_menu);
    // Wires the on_<name>_<signal> slots by object name, so it must follow buildForm(). Renaming a
    // widget there without its slot drops the connection, with no more than a runtime warning.
    QMetaObject::connectSlotsByName(this);
}

int DialogCourseChat::chatRoom() const
{
    return m_nChatType == kPrivateChat ? static_cast<int>(FriendRoomId) : m_nRoomId;
}

int DialogCourseChat::receiverId() const
{
    // -1 stands for no single receiver in a room chat.
    return m_nChatType == kPrivateChat ? m_nPeerId : -1;
}

// The chat is private only when both tests hold, a positive userId and the personal room.
// openChat(FriendRoomId, 7, ...) gives receiver 7, while openChat(42, 7, ...) is a room chat with
// chatRoom() 42 and receiverId() -1.
void DialogCourseChat::openChat(int roomId, int userId, int ignoredMemberId, bool shareAllowed)
{
    Q_UNUSED(ignoredMemberId)
    m_nRoomId = roomId;
    m_nPeerId = userId;
    m_bShareAllowed = shareAllowed;
    ChatClient *client = ChatClient::instance();
    if (userId > 0 && roomId == static_cast<int>(FriendRoomId)) {
        m_nChatType = kPrivateChat;
        // The order matters: the calendar's user index is mapped back into this list, with the
        // user's own entry at 0 and the peer at 1.
        m_listMembers = {{g_nUserId, CourseRole::Teacher}, {userId, CourseRole::None}};
        // openChat() may run again on the same dialog, and without UniqueConnection each message
        // would then be delivered twice. Nothing here disconnects the earlier chat's signals, so
        // the slots compare ids themselves.
        connect(client, &ChatClient::signal_friend_chat_msg_received, this,
                &DialogCourseChat::slot_friend_chat_msg_received, Qt::UniqueConnection);
        connect(client, &ChatClient::signal_friend_chat_msg_loaded, this,
                &DialogCourseChat::slot_friend_chat_msg_loaded, Qt::UniqueConnection);
    } else {
        m_nChatType = kRoomChat;
        if (const CourseEntry *entry = DataCenter::instance()->courseEntry(roomId))
            m_listMembers = entry->members;
        connect(client, &ChatClient::signal_course_chat_msg_received, this,
                &DialogCourseChat::slot_course_chat_msg_received, Qt::UniqueConnection);
        connect(client, &ChatClient::signal_course_chat_msg_loaded, this,
                &DialogCourseChat::slot_course_chat_msg_loaded, Qt::UniqueConnection);
    }
    const bool isPrivate = m_nChatType == kPrivateChat;
    m_view->setChat({static_cast<unsigned int>(chatRoom()), m_nPeerId, !isPrivate});
    m_actions->setChat({isPrivate ? ChatActions::FriendKind : ChatActions::CourseKind,
                        static_cast<unsigned int>(chatRoom()), receiverId()});
    loadRecentMessages();
}

void DialogCourseChat::setMenuVisible(int value)
{
    // Only 1 shows the share entry; 0, 2 or a negative value hide it. The entry also needs
    // m_bShareAllowed from openChat().
    m_bShareVisible = value == 1;
}

void DialogCourseChat::setLocked(bool muted)
{
    m_bMuted = muted;
}

QString DialogCourseChat::currentImagePath() const
{
    return m_strSharedImage;
}

int DialogCourseChat::currentMessageSender() const
{
    return m_nSharedSender;
}

void DialogCourseChat::slot_SelfLogin()
{
    // Emitted before reject(), so directly connected receivers run while the dialog is still open.
    // The constructor also passes this signal on to m_actions.
    emit signal_SelfLogin();
    reject();
}

void DialogCourseChat::showMessages(bool hasRows)
{
    m_stackedWidget->setCurrentWidget(hasRows ? m_pageMsgDisplay : m_pageLogo);
}

void DialogCourseChat::loadRecentMessages()
{
    m_view->clearRows();
    // Asks for two types more than the constructor names for the view: recalled messages and those
    // removed by the teacher. If only such messages exist, the result is not empty and the list
    // page opens.
    const QList<ChatMsg> recent = ChatClient::instance()->messagesOfTypes(
        static_cast<unsigned int>(chatRoom()), m_nPeerId,
        {ChatText, ChatPicture, ChatVoice, ChatRecall, ChatRemovedByTeacher, ChatNoticeCard});
    if (recent.isEmpty()) {
        showMessages(false);
        return;
    }
    m_view->appendHistory(recent);
    m_view->scrollToLast();
    showMessages(true);
}

void DialogCourseChat::receive(const QDateTime &time, int senderId, int type, const QJsonObject &message)
{
    m_view->placeMessage(time, senderId, type, message, true, senderId == g_nUserId);
    showMessages(true);
    // While the lock button is checked the list stays where the user has scrolled to; the new row
    // is added all the same.
    if (!m_PButtonLock->isChecked())
        m_view->scrollToLast();
}

void DialogCourseChat::slot_course_chat_msg_received(uint roomId, QDateTime sendTime, uint sendUserId, uint msgType,
                                                     QJsonObject obj)
{
    if (static_cast<int>(roomId) == m_nRoomId)
        receive(sendTime, static_cast<int>(sendUserId), static_cast<int>(msgType), obj);
}

void DialogCourseChat::slot_friend_chat_msg_received(QDateTime sendTime, uint sendUserId, uint receiverId,
                                                     uint msgType, QJsonObject obj)
{
    // A private message belongs here if the peer is at either end. With peer 7, both a message
    // from 7 and the user's own message to 7 match.
    if (m_nPeerId == static_cast<int>(sendUserId) || m_nPeerId == static_cast<int>(receiverId))
        receive(sendTime, static_cast<int>(sendUserId), static_cast<int>(msgType), obj);
}

// Only sends the request. The rows come later through slot_course_chat_msg_loaded() or
// slot_friend_chat_msg_loaded(), which read the history from ChatClient and pass it to the view
// with the reported index.
void DialogCourseChat::on_pushButtonMoreMsg_clicked()
{
    if (m_nChatType == kPrivateChat)
        ChatClient::instance()->queryFriendHistory(m_nPeerId, kHistoryPageRows);
    else
        ChatClient::instance()->queryCourseHistory(m_nRoomId, kHistoryPageRows);
}

void DialogCourseChat::slot_course_chat_msg_loaded(int ciId, int index)
{
    if (ciId == m_nRoomId)
        m_view->insertOlder(ChatClient::instance()->chatHistory(static_cast<unsigned int>(ciId), -1), index);
}

void DialogCourseChat::slot_friend_chat_msg_loaded(int friendId, int index)
{
    if (friendId == m_nPeerId)
        m_view->insertOlder(ChatClient::instance()->chatHistory(FriendRoomId, friendId), index);
}

void DialogCourseChat::on_PButtonAccurate_clicked()
{
    // The button works as a switch: in the filtered view a click returns to the recent messages
    // without opening the calendar.
    if (m_bAccurateView) {
        loadRecentMessages();
        setAccurateLook(false);
        m_bAccurateView = false;
        return;
    }
    dialogAccurateCalendar calendar;
    calendar.setUsers(m_listMembers);
    const ModalRun run(this);
    const int result = run.exec(calendar);
    // The dialog may be destroyed while the calendar's event loop runs, so no member may be
    // touched before this test.
    if (run.isOwnerGone())
        return;
    if (result != QDialog::Accepted) {
        // The click has already toggled the checkable button; a cancelled calendar sets it back to
        // the real state.
        m_PButtonAccurate->setChecked(m_bAccurateView);
        return;
    }
    const int index = calendar.userIndex();
    // Index 0 is no member and becomes sender -1; the others are shifted by one. In a private chat
    // index 2 reads entry 1, the peer.
    const int sender = index == 0 ? -1 : m_listMembers.value(index - 1).uiId;
    m_view->clearRows();
    const QList<ChatMsg> day = ChatClient::instance()->messagesOfDay(static_cast<unsigned int>(chatRoom()), m_nPeerId,
                                                                     sender, calendar.selectedDate());
    m_view->appendHistory(day, true);
    // A day without messages shows the logo page, yet the filtered view still counts as on, so the
    // next click goes back to the recent messages.
    showMessages(!day.isEmpty());
    setAccurateLook(true);
    m_bAccurateView = true;
}

void DialogCourseChat::on_PButtonClearDisplay_clicked()
{
    // Removes the rows from the view only; the messages stay with ChatClient, and
    // loadRecentMessages() can show them again.
    m_view->clearRows();
    showMessages(false);
}

void DialogCourseChat::on_PButtonLock_clicked()
{
    // The button has toggled before clicked is emitted, so isChecked() is already the new state
    // and the tip names what the next click does.
    m_PButtonLock->setToolTip(m_PButtonLock->isChecked() ? QStringLiteral("退出消息锁定") : QStringLiteral("消息锁定"));
}

void DialogCourseChat::slot_voice_stop()
{
    m_view->stopVoice();
}

void DialogCourseChat::on_pushButtonClose_clicked()
{
    // reject() by itself only hides the dialog, so a playing voice has to be stopped first.
    slot_voice_stop();
    reject();
}

// Not a plain query: when muted it also shows the notice. Call it once per user action, before any
// other check.
bool DialogCourseChat::maySpeak() const
{
    if (m_bMuted)
        ReplyNotice::showShared(QStringLiteral("你已被禁言！"));
    return !m_bMuted;
}

bool DialogCourseChat::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_textEdit)
        return QDialog::eventFilter(watched, event);
    switch (ChatInput::keyAction(event)) {
    case ChatInput::KeyAction::Send:
        // Goes through the button, so the key takes the same path as the mouse and does nothing
        // while the button is disabled. Returning true keeps the key out of the text.
        m_pushButtonSend->click();
        return true;
    case ChatInput::KeyAction::Swallow:
        return true;
    case ChatInput::KeyAction::None:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void DialogCourseChat::on_textEdit_textChanged()
{
    // Runs on every change of the text, so pasted input meets the limit of 100 as typed input
    // does.
    ChatInput::enforceLimit(m_textEdit, kMaxInputLength);
}

void DialogCourseChat::on_pushButtonSend_clicked()
{
    if (!maySpeak())
        return;
    const QString text = m_textEdit->toPlainText();
    if (text.isEmpty()) {
        ReplyNotice::showShared(QStringLiteral("请填写需要发送的内容！"));
        return;
    }
    m_actions->sendText(text, ChatText);
    // Fires textChanged once more, now with an empty text.
    m_textEdit->clear();
}

void DialogCourseChat::on_PButtonPicture_clicked()
{
    if (maySpeak())
        m_actions->pickAndSendPicture(QStringLiteral("打开文件"));
}

void DialogCourseChat::on_PButtonCut_clicked()
{
    if (maySpeak())
        emit Signal_CutPic();
}

void DialogCourseChat::slot_PicToChat(QString strPic, int nRoomId)
{
    Q_UNUSED(nRoomId)   // the classroom names the room the dialog was opened with
    m_actions->sendPicture(strPic);
}

void DialogCourseChat::on_PButtonVoice_clicked()
{
    if (!maySpeak())
        return;
    if (Global::GetAudioOutCount() == 0) {
        ReplyNotice::showShared(QStringLiteral("未检测到音频输出设备！"), kNoAudioOutputMs);
        return;
    }
    // Held by value, so a later setChat() cannot change what is compared after the recording.
    const ChatActions::Chat recordedFor = m_actions->chat();
    VoiceChatDlg recorder;
    const ModalRun run(this);
    // A voice goes only to the chat it was recorded for, which may have changed meanwhile.
    if (run.exec(recorder) == QDialog::Accepted && !run.isOwnerGone() && m_actions->chat() == recordedFor)
        m_actions->sendVoice(recorder.filePath(), recorder.duration());
}

void DialogCourseChat::slot_show_msg_control_menu(QPoint)
{
    // The braces are filled by position: delete, recall, show, save, share. All five have the same
    // type, so a swap would still compile and put an action in the wrong place.
    m_actions->runMessageMenu(*m_view, m_bShareAllowed && m_bShareVisible,
                              {m_actDeleteMessage, m_actRecallMessage, m_actShowImage, m_actSaveImage, m_actShareImage});
}

void DialogCourseChat::slot_msg_control_recall()
{
    m_actions->recallSelected(*m_view);
}

void DialogCourseChat::slot_msg_control_remove()
{
    m_actions->removeSelected(*m_view);
}

void DialogCourseChat::slot_show_big_image()
{
    m_actions->showSelectedImage(*m_view);
}

void DialogCourseChat::slot_save_image()
{
    m_actions->saveSelectedImage(*m_view, QString());
}

void DialogCourseChat::slot_share_image()
{
    // Without a selected row the result is an empty path and sender -1, and the dialog is still
    // accepted; callers have to expect both.
    const WidgetChatMsgListItem *row = m_view->selectedRow();
    m_strSharedImage = row ? row->contentText() : QString();
    m_nSharedSender = row ? row->senderId() : -1;
    accept();
}
