/*
 * Carries one attempt through a chain of platform requests whose replies arrive later.
 * enterByCourse() for a regular lesson asks for the course's lessons first; a temporary one and
 * joinClass() go straight to postJoin(). The join reply completes m_JoinInfo and runs the
 * classroom. The steps share m_JoinInfo, so one entrance serves one attempt at a time.
 */
#include "classroom/ClassroomEntrance.h"

#include "classroom/DialogClassroom.h"
#include "core/ChatClient.h"
#include "core/CoursePeriodInfo.h"
#include "core/HomeWindow.h"
#include "core/LoginState.h"
#include "core/ModalRun.h"
#include "core/PlatformRequest.h"
#include "core/ReplyNotice.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonArray>

namespace {

constexpr int kFriendChat = 1;

} // namespace

ClassroomEntrance::ClassroomEntrance(QObject *caller)
    : m_caller(caller)
{
}

ClassroomEntrance *ClassroomEntrance::forCaller(QObject *caller)
{
    // The application outlives every classroom; the entrance goes after its attempt.
    auto *entrance = new ClassroomEntrance(caller);
    entrance->setParent(QCoreApplication::instance());
    // Deletion is deferred because the signal is emitted from the entrance's own methods, which
    // are still running then.
    connect(entrance, &ClassroomEntrance::signal_entry_over, entrance, &QObject::deleteLater);
    return entrance;
}

void ClassroomEntrance::setCourseId(int kind)
{
    m_EntryKind = kind;
}

void ClassroomEntrance::enterByCourse(int ciId, int cpiId, bool Temporary, int partnerId)
{
    m_JoinInfo.ciId = ciId;
    m_JoinInfo.cpiId = cpiId;
    m_JoinInfo.Temporary = Temporary;
    // Kept apart from m_JoinInfo until the join reply has been accepted.
    m_PendingPartner = partnerId;
    if (Temporary) {
        // A chat card enters without an entry kind: its classroom belongs to a course.
        m_JoinInfo.CourseCalss = m_EntryKind != kFriendChat;
        postJoin();
        return;
    }
    m_JoinInfo.CourseCalss = true;
    PlatformRequest("rms", "coursePeroid", "queryCpiListByCiId", {{"ciId", QString::number(ciId)}})
        .send(this, &ClassroomEntrance::slot_queryCpiListByCiId_reply_finished);
}

void ClassroomEntrance::slot_queryCpiListByCiId_reply_finished(QJsonObject obj, void *)
{
    // The caller is tested first, so the short circuit skips the notice when it is gone.
    if (!m_caller || ReplyNotice::showFailure(obj, QStringLiteral("网络异常，请求失败！"))) {
        endAttempt();
        return;
    }
    // The result is not checked: without a matching lesson the join still goes on, with the lesson
    // texts as they were.
    m_JoinInfo.takeLessonFrom(obj.value("body").toArray());
    postJoin();
}

void ClassroomEntrance::joinClass(int ciId, const CoursePeriodInfo &lesson, bool Temporary)
{
    m_JoinInfo.ciId = ciId;
    m_JoinInfo.setLesson(lesson);
    m_JoinInfo.Temporary = Temporary;
    m_JoinInfo.CourseCalss = true;
    postJoin();
}

void ClassroomEntrance::postJoin()
{
    PlatformRequest("rms", "course", "joinClass",
                    {{"ciId", QString::number(m_JoinInfo.ciId)}, {"uiId", QString::number(g_nUserId)}})
        .send(this, &ClassroomEntrance::slot_joinClass_reply);
}

void ClassroomEntrance::slot_joinClass_reply(QJsonObject obj, void *)
{
    if (!m_caller || ReplyNotice::showSharedFailure(obj, QStringLiteral("网络异常，进入教室失败！"))) {
        endAttempt();
        return;
    }
    m_JoinInfo.takeJoinReply(obj.value("body").toObject());
    m_JoinInfo.partnerId = m_PendingPartner;
    auto *classroom = new DialogClassroom(m_JoinInfo);
    connect(ChatClient::instance(), &ChatClient::signal_room_cmd_msg_received, classroom,
            &DialogClassroom::slot_room_cmd_msg_received);
    if (g_pHomePage)
        g_pHomePage->hide();
    // Comes before exec(), which returns only when the classroom has closed; emitted later, the
    // caller's control would stay blocked all that time.
    emit signal_clssrm_enter_finished();
    ModalRun(this).exec(*classroom);
    // Deleted before signal_entry_over, so whoever hears that signal finds the classroom already
    // gone.
    delete classroom;
    emit signal_entry_over();
}

void ClassroomEntrance::endAttempt()
{
    emit signal_clssrm_enter_finished();
    emit signal_entry_over();
}
