// In-room messages over the media link: sending, receiving and the dispatch by code.
// Board codes go to the blackboard; member codes change the member rows and the
// class statistics.
#include "classroom/DialogClassroom.h"

#include "ui_DialogClassroom.h"

#include "classroom/WidgetMedia.h"
#include "classroom_tools/DialogUserList.h"
#include "classroom_tools/WidgetUser.h"
#include "core/ChatMessageType.h"
#include "core/CourseJoinType.h"
#include "core/LoginState.h"
#include "core/RoomMessage.h"
#include "core/RoomMessageType.h"

#include <QDebug>

int DialogClassroom::GetChatRoomId() const
{
    return (m_JoinInfo.Temporary && !m_JoinInfo.CourseCalss) ? int(FriendRoomId) : g_nRoomId;
}

void DialogClassroom::slot_sendMcuMsg(QJsonObject obj, QString RecvUId)
{
    Rtlink *link = m_pRtlink;
    if (!link)
        return;
    const QByteArray bytes = RoomMessage::write(obj);
    // The library's answer is not examined: a refused send is lost, as on a busy link.
    if (RecvUId == QLatin1String("*"))
        link->send_to_all(bytes.constData(), unsigned(bytes.size()));
    else
        link->send_to_user(RecvUId.toUInt(), bytes.constData(), unsigned(bytes.size()));
}

void DialogClassroom::slot_p2p_msg(uint src_uid, QByteArray con)
{
    receiveMessage("DialogClassroom::slot_p2p_msg", src_uid, con);
}

void DialogClassroom::slot_p2all_msg(uint src_uid, QByteArray con)
{
    receiveMessage("DialogClassroom::slot_p2all_msg", src_uid, con);
}

void DialogClassroom::receiveMessage(const char *path, uint src_uid, const QByteArray &con)
{
    QJsonObject message;
    QString problem;
    if (!RoomMessage::read(con.constData(), unsigned(con.size()), message, problem)) {
        qDebug() << path << ":dropped:" << problem;
        return;
    }
    if (!RoomMessage::takeSender(message, src_uid)) {
        qDebug() << path << ":dropped:sendUserId is not the sender" << src_uid;
        return;
    }
    slot_McuMsgArrived(message);
}

void DialogClassroom::slot_p2all_msg_ack(uint, QByteArray con)
{
    QJsonObject message;
    QString problem;
    if (!RoomMessage::read(con.constData(), unsigned(con.size()), message, problem) || message.isEmpty())
        return;
    if (RoomMessage::code(message) == RoomMemberLeaves)
        slot_rejectClassroom();
}

void DialogClassroom::slot_McuMsgArrived(QJsonObject obj)
{
    if (obj.isEmpty())
        return;
    const int code = RoomMessage::code(obj);
    if (RoomMessage::isBoardCode(code)) {
        emit signal_McuGraffiti(obj);
        return;
    }
    switch (code) {
    case RoomHandUp: onHandUp(obj); break;
    case RoomAssistantRole: onAssistantRole(obj); break;
    case RoomOperateGranted: onOperateGranted(obj); break;
    case RoomTrophy: onTrophy(obj); break;
    case RoomMemberLeaves: slot_user_leave_room(RoomMessage::number(obj, "sendUserId")); break;
    case RoomClassStateRequest: onClassStateRequest(obj); break;
    case RoomClassState: onClassState(obj); break;
    case RoomMediaAnnouncement: onMediaAnnouncement(obj); break;
    default: break;  // 304 and unknown codes: other members' software acts on them
    }
}

void DialogClassroom::onHandUp(const QJsonObject &obj)
{
    const int sender = RoomMessage::number(obj, "sendUserId");
    WidgetUser *row = m_pUserList->findUserWidget(sender);
    m_Statistics.countHandUp(sender, row != nullptr);
    if (!row)
        return;
    row->showHandUp();
    m_pUserList->slot_HandChange();
    forStripTilesOf(sender, [](WidgetMedia *tile) { tile->showHandUp(); });
}

void DialogClassroom::onAssistantRole(const QJsonObject &obj)
{
    const WidgetUser *sender = m_pUserList->findUserWidget(RoomMessage::number(obj, "sendUserId"));
    if (!sender || sender->m_Identity != CourseJoinType::Teacher)
        return;
    const int role = obj.value("content").toString() == QLatin1String("Y") ? CourseJoinType::Assistant : CourseJoinType::Student;
    const int accepted = RoomMessage::number(obj, "acceptUserId");
    WidgetUser *row = m_pUserList->findUserWidget(accepted);
    if (!row)
        return;
    row->setIdentity(role);
    m_pUserList->WidgetUserSort();
    m_pUserList->FollowClasstypeChange();
    if (accepted != g_nUserId)
        return;
    if (g_nClassingUserId == -1) {
        showStartControls(role == CourseJoinType::Assistant);
    } else if (role == CourseJoinType::Student && isOwnClassRunning()) {
        ui->PButtonStartClass->setToolTip(QStringLiteral("开课"));
        ui->PButtonStartClass->setChecked(false);
        StartStopClass(false, false);
    }
}

void DialogClassroom::onOperateGranted(const QJsonObject &obj)
{
    const WidgetUser *sender = m_pUserList->findUserWidget(RoomMessage::number(obj, "sendUserId"));
    Rtlink *link = m_pRtlink;
    if (sender && (sender->m_Identity == CourseJoinType::Teacher || sender->m_Identity == CourseJoinType::Assistant) && link)
        link->start_tag();
}

// Only the runner, the course's teachers and its assistants give trophies, as their own
// lists let them; one from anybody else would raise counts that go into the runner's
// class report.
void DialogClassroom::onTrophy(const QJsonObject &obj)
{
    const int sender = RoomMessage::number(obj, "sendUserId");
    if (sender != g_nClassingUserId && !isStaffMember(sender)) {
        qDebug() << "DialogClassroom::onTrophy:refused:sendUserId=" << sender;
        return;
    }
    const int accepted = RoomMessage::number(obj, "acceptUserId");
    WidgetUser *row = m_pUserList->findUserWidget(accepted);
    if (!row)
        return;
    m_Statistics.countTrophy(accepted);
    ListTrophyAdd(obj);
    row->setRewardCount(row->m_AwardTotal + 1);
    forStripTilesOf(accepted, [row](WidgetMedia *tile) { tile->showTrophy(row->m_AwardTotal); });
}

void DialogClassroom::onClassStateRequest(const QJsonObject &obj)
{
    slot_sendMcuMsg(RoomMessage::make(RoomClassState, {{"scene", QString::number(m_Scene)},
                                                       {"ClassStart", m_ClassStart.toString(RoomMessage::timeFormat())}}),
                    obj.value("sendUserId").toString());
}

void DialogClassroom::onClassState(const QJsonObject &obj)
{
    // Only the runner knows when the class started and in which scene.
    if (g_nClassingUserId == -1 || RoomMessage::number(obj, "sendUserId") != g_nClassingUserId)
        return;
    // A start time that does not read as one keeps ours, so the clock never shows nonsense.
    const QDateTime start = QDateTime::fromString(obj.value("ClassStart").toString(), RoomMessage::timeFormat());
    if (start.isValid())
        m_ClassStart = start;
    mcu_312_dispose(RoomMessage::number(obj, "scene"));
}

void DialogClassroom::onMediaAnnouncement(const QJsonObject &obj)
{
    const int sender = RoomMessage::number(obj, "sendUserId");
    const WidgetUser *row = m_pUserList->findUserWidget(sender);
    if (!row || !row->m_IsOnline)
        slot_user_enter_room(sender, RoomMessage::number(obj, "mediaType"));
}
