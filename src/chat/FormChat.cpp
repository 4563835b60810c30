// FormChat: opening a chat, receiving, history pages, the notice bar, lock, clearing,
// the one-day view, voices and member changes.
#include "FormChat.h"

#include "chat/ChatActions.h"
#include "chat/ChatMessageView.h"
#include "chat/ChatVoiceTable.h"
#include "chat/dialogAccurateCalendar.h"
#include "classroom_tools/ClassOutScreenshot.h"
#include "core/ChatClient.h"
#include "core/ChatMessageType.h"
#include "core/LoginState.h"
#include "core/ModalRun.h"

#include <QDebug>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>

// buildForm() has to come first, since everything after it uses the widgets it creates. No chat
// signals are connected here; switchChat() does that for the kind of chat being opened.
FormChat::FormChat(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    m_view = new ChatMessageView(m_listWidget, true,
                                 {ChatText, ChatPicture, ChatVoice, ChatGift, ChatNoticeCard, ChatClassroomCard}, this);
    m_actions = new ChatActions(this);
    connect(this, &FormChat::signal_SelfLogin, m_actions, &ChatActions::signal_SelfLogin);
    connect(m_view, &ChatMessageView::signal_unread_notice, this, &FormChat::showNotice);
    connect(m_actions, &ChatActions::signal_picture_sent, this, &FormChat::screenshotSent);
    connect(m_listWidget, &QListWidget::customContextMenuRequested, this, &FormChat::slot_show_msg_control_menu);
    connect(m_listViewMemberList, &QListWidget::customContextMenuRequested, this,
            &FormChat::slot_show_member_control_menu, Qt::UniqueConnection);
    m_LabelChatSurplus->setText(QStringLiteral("(0/%1)").arg(kMaxInputLength));
    createActions();
    m_TEditWords->installEventFilter(this);
    m_TEditWords->setContextMenuPolicy(Qt::NoContextMenu);
    QMetaObject::connectSlotsByName(this);
    queryScreenshotFolder();
}

// The form owns the screenshot object and frees it here; if none was created the pointer is null
// and the delete does nothing.
FormChat::~FormChat()
{
    delete m_pScreenshot;
}

// Friend chats all share one room and are told apart by the target id, while a course's id is its
// room number.
int FormChat::room() const
{
    return m_nChatType == FriendChat ? static_cast<int>(FriendRoomId) : m_nTargetId;
}

// Moves the form to another chat. Choosing the chat that is already open changes nothing. NoChat
// drops the connections and the target but leaves the rows on screen.
void FormChat::switchChat(int chatType, int targetId)
{
    const bool isLeaving = targetId != m_nTargetId || chatType != m_nChatType;
    // The chat left is marked read when the user goes on to a friend's chat.
    if (isLeaving && chatType == FriendChat && DataCenter::instance()->isFriend(targetId))
        ChatClient::instance()->updateLastReadTime(m_nChatType, m_nTargetId);
    bool changed = false;
    if (targetId != m_nTargetId) {
        m_nTargetId = targetId;
        changed = true;
    }
    if (chatType != m_nChatType) {
        applyChatKind(chatType);
        // This overrides the result of the id check. Going from friend 7 to course 7 counts as a
        // change although the id is equal, while a move to a kind that is neither friend nor
        // course loads nothing.
        changed = chatType == FriendChat || chatType == CourseChat;
        m_nChatType = chatType;
    }
    if (chatType == NoChat) {
        m_nTargetId = -1;
        changed = false;
    }
    if (!changed)
        return;
    const bool isCourse = m_nChatType == CourseChat;
    // Both helpers need the new chat before reloadChat() fills the view. A course has no single
    // partner, so -1 stands in place of the user id.
    m_view->setChat({static_cast<unsigned int>(room()), isCourse ? -1 : m_nTargetId, isCourse});
    m_actions->setChat({m_nChatType, static_cast<unsigned int>(room()), isCourse ? -1 : m_nTargetId});
    reloadChat();
    if (isCourse) {
        applyCourseMembers();
        m_pushButtonClose->hide();
    } else {
        // The order counts: the one-day view picks senders by position in this list, so the user
        // is entry 0 and the friend entry 1. Only the friend can receive gifts.
        m_listMembers = {{g_nUserId, CourseRole::None}, {m_nTargetId, CourseRole::None}};
        m_listGiftReceivers = {{m_nTargetId, CourseRole::None}};
    }
    // Reached only on a real change, so choosing the open chat again keeps a half-written message.
    m_TEditWords->clear();
}

// Runs while m_nChatType still holds the old kind, so it must rely on its argument. One group of
// signals at most stays connected, which keeps messages of the other kind out of the open chat.
void FormChat::applyChatKind(int chatType)
{
    switch (chatType) {
    case FriendChat:
        m_widgetPanelMember->hide();
        // Hidden until reloadChat() finds history to page back from.
        m_PButtonMoreChats->hide();
        m_PButtonNotice->show();
        m_PButtonTempClass->show();
        connectCourseGroup(false);
        connectFriendGroup(true);
        break;
    case CourseChat:
        // The notice and temporary class buttons are not touched here, because in a course they
        // depend on the user's role, which applyCourseMembers() looks up.
        m_widgetPanelMember->show();
        m_PButtonMoreChats->hide();
        connectFriendGroup(false);
        connectCourseGroup(true);
        break;
    default:
        connectFriendGroup(false);
        connectCourseGroup(false);
        break;
    }
}

void FormChat::connectFriendGroup(bool isOn)
{
    ChatClient *client = ChatClient::instance();
    // Disconnecting first makes repeated calls harmless. Without it, switching the group on twice
    // would deliver each message twice. Disconnecting a link that does not exist does nothing.
    disconnect(client, &ChatClient::signal_friend_chat_msg_received, this, &FormChat::slot_friend_chat_msg_received);
    disconnect(client, &ChatClient::signal_friend_chat_msg_loaded, this, &FormChat::slot_friend_chat_msg_loaded);
    if (!isOn)
        return;
    connect(client, &ChatClient::signal_friend_chat_msg_received, this, &FormChat::slot_friend_chat_msg_received);
    connect(client, &ChatClient::signal_friend_chat_msg_loaded, this, &FormChat::slot_friend_chat_msg_loaded);
}

void FormChat::connectCourseGroup(bool isOn)
{
    ChatClient *client = ChatClient::instance();
    DataCenter *data = DataCenter::instance();
    // Same pattern as the friend group, with the data centre's member signals added, since only a
    // course has a member panel to keep up to date.
    disconnect(client, &ChatClient::signal_course_chat_msg_received, this, &FormChat::slot_course_chat_msg_received);
    disconnect(client, &ChatClient::signal_course_chat_msg_loaded, this, &FormChat::slot_course_chat_msg_loaded);
    disconnect(data, &DataCenter::signal_courseMember_changed, this, &FormChat::slot_courseMember_changed);
    disconnect(data, &DataCenter::signal_courseMembers_loaded, this, &FormChat::slot_courseMembers_loaded);
    disconnect(data, &DataCenter::signal_remove_from_course, this, &FormChat::slot_courseMember_remove_from_course);
    if (!isOn)
        return;
    connect(client, &ChatClient::signal_course_chat_msg_received, this, &FormChat::slot_course_chat_msg_received);
    connect(client, &ChatClient::signal_course_chat_msg_loaded, this, &FormChat::slot_course_chat_msg_loaded);
    connect(data, &DataCenter::signal_courseMember_changed, this, &FormChat::slot_courseMember_changed);
    connect(data, &DataCenter::signal_courseMembers_loaded, this, &FormChat::slot_courseMembers_loaded);
    connect(data, &DataCenter::signal_remove_from_course, this, &FormChat::slot_courseMember_remove_from_course);
}

// A course the data centre has not cached leaves the members and buttons as they were.
void FormChat::applyCourseMembers()
{
    DataCenter *data = DataCenter::instance();
    const CourseEntry *entry = data->courseEntry(m_nTargetId);
    if (!entry)
        return;
    const CourseRole role = data->memberRole(m_nTargetId, g_nUserId);
    const bool teaches = role == CourseRole::Teacher || role == CourseRole::Assistant;
    m_PButtonNotice->setVisible(teaches);
    m_PButtonTempClass->setVisible(teaches);
    m_listMembers = entry->members;
    // A copy, so that taking the user out of the gift receivers leaves them in the member list.
    // The loop stops at the first match, as the removal shifts the entries behind it.
    m_listGiftReceivers = m_listMembers;
    for (int i = 0; i < m_listGiftReceivers.size(); ++i) {
        if (m_listGiftReceivers.at(i).uiId == g_nUserId) {
            m_listGiftReceivers.removeAt(i);
            break;
        }
    }
    showMembers(m_listMembers);
}

void FormChat::reloadChat()
{
    // The voice is stopped while its row still exists. The notice bar is hidden too, since its
    // uuid belongs to the messages shown before.
    m_view->stopVoice();
    m_view->clearRows();
    m_WidgetNotice->hide();
    const QList<ChatMsg> history = ChatClient::instance()->chatHistory(room(), m_nTargetId);
    if (history.isEmpty())
        return;
    m_PButtonMoreChats->show();
    m_view->appendHistory(history);
    // The lock button keeps the list where it is; receive() follows the same rule for new
    // messages.
    if (!m_PButtonLock->isChecked())
        m_view->scrollToLast();
}

bool FormChat::isCurrentChat(int chatType, int targetId) const
{
    // With no chat open the answer is false, even when asked about NoChat with the id -1.
    return m_nChatType != NoChat && m_nChatType == chatType && m_nTargetId == targetId;
}

void FormChat::closeChatIfCurrent(int targetId)
{
    if (targetId != m_nTargetId)
        return;
    // Only the rows and the playing voice's id are cleared. Target, kind and connections stay, so
    // new messages still appear; forgetChat() is what lets go of a chat.
    m_view->clearRows();
    g_strPlayingVoiceUuid.clear();
}

void FormChat::StopVoicePlay()
{
    qDebug() << "FormChat::StopVoicePlay()" << m_view->voices()->count();
    m_view->stopVoice();
}

void FormChat::slot_voice_stop()
{
    qDebug() << "FormChat::slot_voice_stop()";
    m_view->stopVoice();
}

void FormChat::slot_SelfLogin()
{
    emit signal_SelfLogin();
}

// Shared end of both receive slots, which have already checked that the message belongs to the
// open chat and worked out whether it counts as read.
void FormChat::receive(const QDateTime &time, int senderId, int type, const QJsonObject &message, bool read)
{
    m_view->placeMessage(time, senderId, type, message, true, read);
    if (!m_PButtonLock->isChecked())
        m_view->scrollToLast();
}

void FormChat::slot_friend_chat_msg_received(QDateTime sendTime, uint sendUserId, uint receiverId, uint msgType,
                                             QJsonObject obj)
{
    // Either end may be the open friend. In a chat with friend 20, a message from 20 matches as
    // sender and the user's own message to 20 matches as receiver, while one from 21 to the user
    // is dropped.
    if (m_nTargetId != static_cast<int>(sendUserId) && m_nTargetId != static_cast<int>(receiverId))
        return;
    receive(sendTime, static_cast<int>(sendUserId), static_cast<int>(msgType), obj,
            static_cast<int>(sendUserId) == g_nUserId);
}

void FormChat::slot_course_chat_msg_received(uint roomId, QDateTime sendTime, uint sendUserId, uint msgType,
                                             QJsonObject obj)
{
    if (static_cast<int>(roomId) != m_nTargetId)
        return;
    // The user's own messages count as read, except notices, which start unread for their sender
    // as well.
    const bool read = static_cast<int>(sendUserId) == g_nUserId && msgType != ChatNoticeCard;
    receive(sendTime, static_cast<int>(sendUserId), static_cast<int>(msgType), obj, read);
}

// Only asks for an older page. The rows arrive later through the loaded slot of the same kind of
// chat.
void FormChat::on_PButtonMoreChats_clicked()
{
    if (m_nChatType == FriendChat && DataCenter::instance()->isFriend(m_nTargetId))
        ChatClient::instance()->queryFriendHistory(m_nTargetId, kHistoryPageRows);
    else if (m_nChatType == CourseChat)
        ChatClient::instance()->queryCourseHistory(m_nTargetId, kHistoryPageRows);
}

void FormChat::slot_friend_chat_msg_loaded(int friendId, int index)
{
    // The user may have moved to another chat while the page was on its way, so an answer for a
    // different id is ignored.
    if (friendId != m_nTargetId)
        return;
    m_view->insertOlder(ChatClient::instance()->chatHistory(FriendRoomId, friendId), index);
}

void FormChat::slot_course_chat_msg_loaded(int ciId, int index)
{
    if (ciId != m_nTargetId)
        return;
    // The history is read again with the new page in it, and index is passed on so that the view
    // can place the older rows.
    m_view->insertOlder(ChatClient::instance()->chatHistory(static_cast<unsigned int>(ciId), -1), index);
}

void FormChat::showNotice(const QString &uuid, const QString &text)
{
    // The bar holds one notice. A newer one replaces both text and uuid, so hiding the bar marks
    // only the last one shown.
    m_strNoticeUuid = uuid;
    m_LabelNotice->setText(QStringLiteral("通知：") + text);
    m_WidgetNotice->show();
}

void FormChat::on_PButtonHideNotice_clicked()
{
    // Flags the message in the client's store, not just on screen. room() and the target still fit
    // the uuid because a change of chat hides the bar.
    ChatClient::instance()->setMessageFlag(room(), m_nTargetId, m_strNoticeUuid, true);
    m_WidgetNotice->hide();
}

void FormChat::on_PButtonLock_clicked()
{
    // The tip names what the next click will do, not the present state.
    m_PButtonLock->setToolTip(m_PButtonLock->isChecked() ? QStringLiteral("退出消息锁定") : QStringLiteral("消息锁定"));
}

void FormChat::on_PButtonClear_clicked()
{
    // Empties the list on screen only; reloadChat() fills it again from the client's history.
    m_view->clearRows();
}

void FormChat::on_PButtonAccurate_clicked()
{
    // The button works as a switch: a click during the one-day view goes back to the normal
    // history without showing the calendar.
    if (m_bAccurateView) {
        reloadChat();
        setAccurateLook(false);
        m_bAccurateView = false;
        return;
    }
    dialogAccurateCalendar calendar;
    emit Signal_ShowMask(true);
    calendar.setUsers(m_listMembers);
    const ModalRun run(this);
    const bool accepted = run.exec(calendar) == QDialog::Accepted;
    // The form can be destroyed while the calendar's own event loop runs. This check must come
    // before anything that touches a member or emits a signal, including taking the mask away.
    if (run.isOwnerGone())
        return;
    emit Signal_ShowMask(false);
    if (!accepted)
        return;
    const int index = calendar.userIndex();
    // Position 0 means all senders, passed as -1, and the members follow from 1. In a friend chat
    // 1 is the user and 2 the friend. value() returns a default entry if the list has become
    // shorter while the calendar was open, where at() would fail.
    const int sender = index == 0 ? -1 : m_listMembers.value(index - 1).uiId;
    const QList<ChatMsg> day = ChatClient::instance()->messagesOfDay(room(), m_nTargetId, sender, calendar.selectedDate());
    m_view->clearRows();
    m_view->appendHistory(day, true);
    setAccurateLook(true);
    m_bAccurateView = true;
}

// The panel shows the new members; the gift receivers and the one-day view's names keep
// those of the moment the chat was opened.
void FormChat::slot_courseMember_changed(int ciId)
{
    if (ciId != m_nTargetId)
        return;
    showMembers(DataCenter::instance()->courseMembers(ciId));
}

// Members that arrive after the chat was opened count as if they had been there: the
// panel, the gift receivers, the one-day view's names and the teacher's buttons.
void FormChat::slot_courseMembers_loaded(int ciId)
{
    // This makes up for the early return in applyCourseMembers() when the course was opened before
    // its members were cached.
    if (ciId == m_nTargetId)
        applyCourseMembers();
}

// Only the open course's removal ends the chat; the home window hears of every one.
void FormChat::slot_courseMember_remove_from_course(int ciId)
{
    // The chat is dropped before the signal goes out, so whoever handles it already finds this
    // course no longer current.
    if (m_nChatType == CourseChat && ciId == m_nTargetId)
        forgetChat();
    emit signal_remove_from_course(ciId);
}

void FormChat::forgetChat()
{
    // Rows and typed text stay visible, but nothing more is received, and the actions lose their
    // target. With kind and id reset, opening the same course again counts as a change and loads
    // it in full.
    connectFriendGroup(false);
    connectCourseGroup(false);
    m_nChatType = NoChat;
    m_nTargetId = -1;
    m_actions->setChat({});
}
