// Chat messages that reach the open classroom: the room commands of the course room
// (a member removed, chatting forbidden, the classroom frozen, its staff changed), the
// spirit room's messages passed on, and the classroom cards of other members' classes.
// The sender of a chat message is the one the message server names (the chat client
// drops a message that claims another, and takes the frozen and staff notices only from
// the platform), so member commands act only from a staff row, in the course's own room.
#include "classroom/DialogClassroom.h"

#include "ui_DialogClassroom.h"

#include "classroom/ClassroomCard.h"
#include "classroom_tools/DialogUserList.h"
#include "classroom_tools/WidgetUser.h"
#include "core/ChatClient.h"
#include "core/ChatMessageType.h"
#include "core/CourseJoinType.h"
#include "core/LoginState.h"
#include "core/PlatformRequest.h"
#include "core/ReplyNotice.h"
#include "core/RoomCommand.h"
#include "core/RoomMessage.h"

#include <QDebug>

namespace {

bool isStaffRole(int identity)
{
    return identity == CourseJoinType::Teacher || identity == CourseJoinType::Assistant;
}

} // namespace

void DialogClassroom::connectChatSignals()
{
    ChatClient *chat = ChatClient::instance();
    connect(chat, &ChatClient::signal_spirit_msg_received, this, &DialogClassroom::slot_spirit_msg_received);
    connect(chat, &ChatClient::signal_course_chat_msg_received, this, &DialogClassroom::slot_course_chat_msg_received);
}

bool DialogClassroom::isStaffMember(int userId) const
{
    const WidgetUser *row = m_pUserList->findUserWidget(userId);
    return row && isStaffRole(row->m_Identity);
}

void DialogClassroom::slot_room_cmd_msg_received(quint32 roomId, quint32 sendUserId, quint32, QJsonObject message)
{
    qDebug() << "DialogClassroom::slot_room_cmd_msg_received:obj=" << message;
    const int code = RoomMessage::number(message, "typeId");
    switch (code) {
    case ChatMemberRemoved:
    case ChatMembersChanged:
        // Sent by the member management into the course room only.
        if (int(roomId) != g_nRoomId || !isStaffMember(int(sendUserId)))
            return;
        if (code == ChatMemberRemoved)
            onMemberRemoved(message);
        else {
            m_pUserList->forbidLabelUpdate(message);
            applyChatLock();
        }
        return;
    case ChatRoomFrozen:
        if (RoomCommand::courseOf(message) == g_nRoomId)
            onClassroomFrozen();
        return;
    case ChatAssistantsChanged:
    case ChatTeacherChanged:
        if (RoomCommand::courseOf(message) != g_nRoomId)
            return;
        PlatformRequest("rms", "courseJoinUser", "queryUserListByCiId",
                        {{"ciId", QString::number(g_nRoomId)}, {"flag", "2"}})
            .send(this, code == ChatAssistantsChanged ? &DialogClassroom::slot_402_reply
                                                      : &DialogClassroom::slot_403_reply);
        return;
    default:
        return;
    }
}

void DialogClassroom::onMemberRemoved(const QJsonObject &message)
{
    const int removed = RoomMessage::number(message, "reviceUserId");
    WidgetUser *row = m_pUserList->findUserWidget(removed);
    if (!row)
        return;
    row->setOnline(false);
    m_pUserList->WidgetUserSort();
    m_pUserList->FollowClasstypeChange();
    if (removed != g_nUserId)
        return;
    ReplyNotice::showShared(QStringLiteral("你已被踢出教室！"));
    closeClassroom(true);
}

// A frozen classroom ends without questions: the own running class is stopped as the
// close button stops it (the window then goes with its stop), otherwise the window goes
// as soon as the box is closed.
void DialogClassroom::onClassroomFrozen()
{
    const bool isStoppingOwnClass = isOwnClassRunning();
    if (isStoppingOwnClass) {
        ui->PButtonClose->setChecked(true);
        leaveClassroom();
    }
    ReplyNotice::showShared(QStringLiteral("教室已被冻结！"), 0);
    if (!isStoppingOwnClass)
        slot_rejectClassroom();
}

void DialogClassroom::slot_402_reply(QJsonObject obj, void *)
{
    applyStaffChange(obj, QStringLiteral("网络异常，获取助教信息失败！"), &DialogUserList::addUsersFromReply);
}

void DialogClassroom::slot_403_reply(QJsonObject obj, void *)
{
    applyStaffChange(obj, QStringLiteral("网络异常，获取老师信息失败！"), &DialogUserList::updateUsersFromReply);
}

// The course's staff as the platform has it now; a member who lost the role while
// running the class stops it.
void DialogClassroom::applyStaffChange(const QJsonObject &obj, const QString &failure,
                                       void (DialogUserList::*apply)(const QJsonObject &))
{
    if (ReplyNotice::showSharedFailure(obj, failure))
        return;
    (m_pUserList->*apply)(obj);
    m_pUserList->WidgetUserSort();
    const int own = ownIdentity();
    if (g_nClassingUserId == -1) {
        showStartControls(isStaffRole(own));
        setBackground(isStaffRole(own));
    } else if (isOwnClassRunning() && own == CourseJoinType::Student) {
        ui->PButtonStartClass->setToolTip(QStringLiteral("开课"));
        ui->PButtonStartClass->setChecked(false);
        StartStopClass(false, false);
    }
    m_pUserList->FollowClasstypeChange();
}

void DialogClassroom::slot_spirit_msg_received(quint32 courseId, QJsonObject message)
{
    qDebug() << "DialogClassroom::slot_spirit_msg_received:roomId=" << courseId << ":obj=" << message;
    if (!RoomCommand::isPassedOn(message, int(courseId), g_nRoomId))
        return;
    ChatClient::instance()->sendMessage(courseId, message, QStringLiteral("*"));
}

// Another member's start card of an ordinary classroom names the lesson that runs; only
// the course's teacher or an assistant starts one.
void DialogClassroom::slot_course_chat_msg_received(quint32 roomId, QDateTime, quint32 sendUserId, quint32,
                                                    QJsonObject message)
{
    if (int(sendUserId) == g_nUserId || int(roomId) != GetChatRoomId())
        return;
    const QString content = message.value("content").toString();
    QString problem;
    const ClassroomCard card = ClassroomCard::read(content, &problem);
    if (!problem.isEmpty())
        qDebug() << "===> please check the string " << content;
    if (!card.isOrdinaryStart() || !isStaffMember(int(sendUserId)))
        return;
    m_JoinInfo.cpiId = card.lessonId;
}
