// The member list's bulk actions and the operations of its rows.
// Each row operation is one request for the member's course membership and, once the
// platform agreed, a message that tells the room.
#include "classroom/DialogClassroom.h"

#include "classroom/WidgetMedia.h"
#include "classroom_tools/DialogUserList.h"
#include "classroom_tools/MemberListRules.h"
#include "classroom_tools/WidgetUser.h"
#include "core/ChatClient.h"
#include "core/ChatMessageType.h"
#include "core/Clock.h"
#include "core/JsonNumber.h"
#include "core/LoginState.h"
#include "core/PlatformRequest.h"
#include "core/ReplyNotice.h"
#include "core/RequestText.h"
#include "core/RoomCommand.h"
#include "core/RoomMessage.h"
#include "core/RoomMessageType.h"

#include <QDebug>

namespace {

using Operation = MemberOperationRules::Operation;
using Verdict = MemberOperationRules::Verdict;

// The answer of a member command: forbidden to chat, or made an assistant.
const QString kYes = QStringLiteral("Y");
const QString kNo = QStringLiteral("N");
const QString kChangeMembership = QStringLiteral("2");


// A change of one course membership; the platform answers with the changed record.
PlatformRequest membershipChange(int cjuId, QJsonObject params)
{
    params.insert("cjuId", QString::number(cjuId));
    params.insert("flag", kChangeMembership);
    return PlatformRequest("rms", "courseJoinUser", "saveOrUpdate", params);
}

// The changed record of a successful reply, logged without secrets; empty after a
// failure, which is shown.
QJsonObject changedRecord(const char *path, const QJsonObject &reply, const QString &failure)
{
    qDebug().noquote() << QString::fromLatin1(path) + QStringLiteral(":obj=") + MaskLogText(reply);
    if (ReplyNotice::showSharedFailure(reply, failure))
        return {};
    return reply.value("body").toObject();
}

} // namespace

// Every camera in the strip, then every teaching window but the classing teacher's.
void DialogClassroom::slot_PButtonAllDown_clicked()
{
    const int own = ownIdentity();
    if (own != 3 && own != 4) {
        qDebug() << "DialogClassroom::slot_PButtonAllDown_clicked:1";
        return;
    }
    QList<QPair<int, int>> streams;
    for (const WidgetMedia *tile : qAsConst(m_TopMedia)) {
        if (!tile->isVacant())
            streams.append({tile->m_UserId, tile->m_MediaType});
    }
    for (const WidgetMedia *window : qAsConst(m_TeachingWindows)) {
        if (!window->isVacant() && window->m_UserId != g_nClassingUserId)
            streams.append({window->m_UserId, window->m_MediaType});
    }
    for (const auto &stream : qAsConst(streams))
        slot_VideoClose(stream.first, stream.second, false);
}

MemberOperationRules::Classroom DialogClassroom::memberOperationClassroom() const
{
    const WidgetUser *own = m_pUserList->findUserWidget(g_nUserId);
    MemberOperationRules::Classroom classroom;
    classroom.ownIdentity = own ? own->m_Identity : MemberListRules::Student;
    classroom.isTemporary = m_JoinInfo.Temporary;
    classroom.isCourseClass = m_JoinInfo.CourseCalss;
    classroom.isClassRunning = g_nClassingUserId != -1;
    classroom.assistants = m_pUserList->countPromoted();
    return classroom;
}

bool DialogClassroom::mayOperateOn(const char *path, MemberOperationRules::Operation operation,
                                   const WidgetUser *wu) const
{
    MemberOperationRules::Member member;
    if (wu) {
        member.isSelf = wu->m_UserId == g_nUserId;
        member.identity = wu->m_Identity;
    }
    if (MemberOperationRules::check(operation, memberOperationClassroom(), member) == Verdict::Allowed)
        return true;
    qDebug().noquote() << QString::fromLatin1(path) + QStringLiteral(":2");
    return false;
}

QString DialogClassroom::rowName(int userId) const
{
    const WidgetUser *row = m_pUserList->findUserWidget(userId);
    return row ? row->m_NickName : QString();
}

void DialogClassroom::sendMemberCommand(int code, int userId, const QString &content)
{
    const QJsonObject command = RoomCommand::memberCommand(code, QString::number(userId), content, g_nRoomId, g_nUserId,
                                                           rowName(g_nUserId));
    ChatClient::instance()->sendMessage(unsigned(g_nRoomId), command, QStringLiteral("*"));
}

void DialogClassroom::slot_wu_Delete(WidgetUser *wu)
{
    qDebug() << "DialogClassroom::slot_wu_Delete:1:UserId=" << wu->m_UserId;
    if (!mayOperateOn("DialogClassroom::slot_wu_Delete", Operation::Remove, wu))
        return;
    membershipChange(wu->m_cjuId, {{"blackTime", Clock::now().toString("yyyy-MM-dd hh:mm:ss")}, {"isBlack", "1"}})
        .send(this, &DialogClassroom::slot_wu_Delete_reply);
}

// The removed member leaves by the room's command; his streams end here at once.
void DialogClassroom::slot_wu_Delete_reply(QJsonObject obj, void *)
{
    const QJsonObject record =
        changedRecord("DialogClassroom::slot_wu_Delete_reply", obj, QStringLiteral("将用户移出教室失败！"));
    if (record.isEmpty())
        return;
    const int removed = JsonNumber::toInt(record.value("uiId"), -1);
    sendMemberCommand(ChatMemberRemoved, removed, QStringLiteral("\"%1\"已被请出教室").arg(rowName(removed)));
    slot_VideoClose(removed, 1, false);
    slot_VideoClose(removed, 8, false);
    slot_AudioInClose(removed);
}

// The row keeps the state the user gave its button, whatever the platform answers.
void DialogClassroom::slot_wu_Forbid(WidgetUser *wu, bool bl)
{
    qDebug() << "DialogClassroom::slot_wu_Forbid:1:UserId=" << wu->m_UserId << ",bl=" << bl;
    if (!mayOperateOn("DialogClassroom::slot_wu_Forbid", bl ? Operation::Forbid : Operation::Allow, wu))
        return;
    membershipChange(wu->m_cjuId, {{"isShutup", bl ? "1" : "0"}}).send(this, &DialogClassroom::slot_wu_Forbid_reply);
}

void DialogClassroom::slot_wu_Forbid_reply(QJsonObject obj, void *)
{
    const QJsonObject record = changedRecord("DialogClassroom::slot_wu_Forbid_reply", obj,
                                             QStringLiteral("对用户进行禁言相关操作失败！"));
    if (record.isEmpty())
        return;
    const bool isForbidden = JsonNumber::toInt(record.value("isShutup")) != 0;
    sendMemberCommand(ChatMembersChanged, JsonNumber::toInt(record.value("uiId"), -1),
                      isForbidden ? kYes : kNo);
}

void DialogClassroom::slot_wu_RevokePromote(int cjuId, bool bl)
{
    qDebug() << "DialogClassroom::slot_wu_RevokePromote:1:cjuId=" << cjuId << ",bl=" << bl;
    const Operation operation = bl ? Operation::MakeAssistant : Operation::MakeStudent;
    const Verdict verdict = MemberOperationRules::check(operation, memberOperationClassroom(), {});
    if (verdict == Verdict::AssistantsFull) {
        ReplyNotice::showShared(QStringLiteral("房间内助教位置已满！"));
        return;
    }
    if (verdict != Verdict::Allowed) {
        qDebug() << "DialogClassroom::slot_wu_RevokePromote:2";
        return;
    }
    const int role = bl ? MemberListRules::Assistant : MemberListRules::Student;
    membershipChange(cjuId, {{"cjuType", QString::number(role)}}).send(this, &DialogClassroom::slot_wu_RevokePromote_reply);
}

void DialogClassroom::slot_wu_RevokePromote_reply(QJsonObject obj, void *)
{
    const QJsonObject record =
        changedRecord("DialogClassroom::slot_wu_RevokePromote_reply", obj, QStringLiteral("操作用户助教信息失败！"));
    if (record.isEmpty())
        return;
    const int userId = JsonNumber::toInt(record.value("uiId"), -1);
    const int role = JsonNumber::toInt(record.value("cjuType"));
    if (WidgetUser *row = m_pUserList->findUserWidget(userId))
        row->setIdentity(role);
    m_pUserList->WidgetUserSort();
    slot_sendMcuMsg(RoomMessage::make(RoomAssistantRole,
                                      {{"acceptUserId", QString::number(userId)},
                                       {"content", role == MemberListRules::Assistant ? kYes : kNo}}));
}

void DialogClassroom::slot_wu_Reward(WidgetUser *wu)
{
    qDebug() << "DialogClassroom::slot_wu_Reward:1:UserId=" << wu->m_UserId;
    if (!mayOperateOn("DialogClassroom::slot_wu_Reward", Operation::Reward, wu))
        return;
    // The button waits for the answer, so one click gives one trophy.
    wu->setRewardEnabled(false);
    membershipChange(wu->m_cjuId, {{"awardTotal", QString::number(wu->m_AwardTotal + 1)}})
        .send(this, &DialogClassroom::slot_wu_Reward_reply, wu);
}

// `data` is the rewarded row; the list keeps its rows as long as the window lives.
void DialogClassroom::slot_wu_Reward_reply(QJsonObject obj, void *data)
{
    auto *row = static_cast<WidgetUser *>(data);
    row->setRewardEnabled(true);
    const QJsonObject record = changedRecord("DialogClassroom::slot_wu_Reward_reply", obj, QStringLiteral("发奖杯失败！"));
    if (record.isEmpty())
        return;
    const int userId = row->m_UserId;
    if (JsonNumber::toInt(record.value("uiId"), -1) != userId) {
        qDebug() << "DialogClassroom::slot_wu_Reward_reply:2";
        return;
    }
    const int total = JsonNumber::toInt(record.value("awardTotal"));
    row->setRewardCount(total);
    for (int type : {1, 8}) {
        WidgetMedia *window = GetWidgetMedia(userId, type);
        if (window && window->isVisible())
            window->showTrophy(total);
    }
    const QJsonObject trophy = RoomMessage::fromUser(RoomTrophy, g_nUserId,
                                                     {{"acceptUserId", QString::number(userId)}, {"acceptUsername", row->m_NickName}});
    slot_sendMcuMsg(trophy);
    ListTrophyAdd(trophy);
    m_Statistics.countTrophy(userId);
}
