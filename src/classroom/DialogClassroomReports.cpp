// The billing of class minutes and the reports a class sends to the platform when its
// runner stops it: the teacher's statistics, the lesson record and the students'.
#include "classroom/DialogClassroom.h"

#include "classroom/ClassReport.h"
#include "classroom_tools/DialogTeacherAnswer.h"
#include "classroom_tools/DialogUserList.h"
#include "classroom_tools/WidgetUser.h"
#include "core/Clock.h"
#include "core/HomeWindow.h"
#include "core/LoginState.h"
#include "core/NAManager.h"
#include "core/PlatformRequest.h"
#include "core/ReplyNotice.h"

#include <QDebug>

namespace {

// Courses whose lessons the platform keeps as taught from this client.
constexpr int kCourseFromClient = 2;
// Upper bound for the billing type: GetVideoBillingType cuts any higher scene number down to this.
constexpr int kHighestBillingType = 2;


} // namespace

// One request per period: the seconds since the last billing, so that a scene change,
// a forced logout and the stop never bill one second twice.
void DialogClassroom::SendVideoBilling(bool afterSceneChange, bool isForcedLogout)
{
    // A negative class clock counts as no time at all.
    const int classSeconds = qMax(m_ClassSeconds, 0);
    // With 300 seconds billed and the clock at 420, this period is 120; a second call at 420 sends
    // 0. The outer bound keeps the figure at 0 when the clock stands below the billed mark.
    const int seconds = qMax(classSeconds - m_BilledSeconds, 0);
    // The mark moves when the request is built, not when its reply arrives, so a call made in
    // between bills only the seconds added since.
    m_BilledSeconds = classSeconds;
    // This count goes out as personNum and stays in the field, where commitTeachingAnalysis reads
    // it for stuCheckin.
    m_PeakOnline = m_pUserList->countMembers();
    const int type = GetVideoBillingType(afterSceneChange);
    const QJsonObject params{{"ciId", QString::number(g_nRoomId)}, {"seconds", QString::number(seconds)},
                             {"type", QString::number(type)}, {"personNum", QString::number(m_PeakOnline)},
                             {"slNo", g_strDeviceId}};
    // The manager is kept because up to two more receivers are connected to the same reply below.
    NAManager *manager = PlatformRequest("aas", "organization", "chargingVideo", params)
                             .send(this, &DialogClassroom::slot_video_billing_reply);
    const auto replySignal = QOverload<QJsonObject, void *>::of(&NAManager::signal_reply_finished);
    // The home window may be absent; the classroom's own slot is connected either way.
    if (g_pHomePage)
        connect(manager, replySignal, g_pHomePage, &HomeWindow::slot_video_billing_reply);
    // On a forced logout the billing reply also drives slot_SelfLogin_reply, so that step waits
    // for the answer to this request.
    if (isForcedLogout)
        connect(manager, replySignal, this, &DialogClassroom::slot_SelfLogin_reply);
}

// After a scene change the period ran in the scene before it; high definition bills
// as teaching.
int DialogClassroom::GetVideoBillingType(bool afterSceneChange) const
{
    // Entry 0 of the history is taken as the scene before the change; without such an entry the
    // current scene stands in.
    const int before = m_SceneHistory.value(0, m_Scene);
    qDebug() << "DialogClassroom::GetVideoBillingType:nType=" << before;
    // If the scene went from 1 to 3, the call after the change gives 1, and a later call in scene
    // 3 gives 2 because of the cap.
    return qMin(afterSceneChange ? before : m_Scene, kHighestBillingType);
}

// The next period reports the peak of online members from here on.
void DialogClassroom::slot_video_billing_reply(QJsonObject, void *)
{
    // The reply's content is not read, so the mode is set and the members are counted again after
    // a failed billing too.
    m_pUserList->setClassMode(0);
    m_PeakOnline = m_pUserList->countMembers();
}

// Sends nothing for a temporary class. It must run before resetClassStatistics, which clears the
// figures reported here.
void DialogClassroom::reportClass()
{
    if (m_JoinInfo.Temporary)
        return;
    // Goes first because its recordTimes call closes the presence records from which
    // commitLearningAnalysisPara builds the students' report.
    commitTeachingAnalysis();
    if (m_JoinInfo.ciFrom == kCourseFromClient)
        commitLessonInfoByPc();
    commitLearningAnalysisPara();
}

// The class clock and the billed mark go back to zero together: a mark left at 420 beside a
// restarted clock would make the next period count as 0 seconds. The student records must be
// emptied as well, since commitLearningAnalysisPara only appends and would send the last lesson's
// entries again.
void DialogClassroom::resetClassStatistics()
{
    m_ClassSeconds = 0;
    m_BilledSeconds = 0;
    m_Statistics.reset();
    m_StudentRecords.clear();
    m_TeacherClassSeconds = 0;
    m_QuestionsAsked = 0;
    m_RightAnswers = 0;
}

QDateTime DialogClassroom::lessonBegin() const
{
    return ClassReport::lessonTime(m_JoinInfo.cpiBeginTime);
}

QDateTime DialogClassroom::lessonEnd() const
{
    return ClassReport::lessonTime(m_JoinInfo.cpiEndTime);
}

// Measured from the start time rather than taken from m_ClassSeconds, which billing uses. A start
// at 10:00:00 read at 10:45:30 gives 2730.
int DialogClassroom::secondsSinceClassStart() const
{
    return int(Clock::now().toSecsSinceEpoch() - m_ClassStart.toSecsSinceEpoch());
}

void DialogClassroom::commitTeachingAnalysis()
{
    m_TeacherClassSeconds = secondsSinceClassStart();
    // The count closes the records of the members present at the stop; the students'
    // records are measured up to it, whether or not the teacher's report can go.
    const MemberPresence::LeaveCounts leaving = m_pUserList->recordTimes(lessonBegin(), lessonEnd());
    const WidgetUser *teacher = m_pUserList->findUserWidget(g_nClassingUserId);
    // Only this report is dropped; reportClass still goes on to the lesson record and the
    // students' report.
    if (!teacher) {
        ReplyNotice::showShared(QStringLiteral("老师信息不存在，无法提交上课数据！"));
        return;
    }
    // Without the answer dialog both figures keep the values they already have, which are zero
    // after resetClassStatistics.
    if (g_pTeacherAnswer) {
        const QPair<double, int> counts = g_pTeacherAnswer->answerCounts();
        m_RightAnswers = counts.first;
        m_QuestionsAsked = counts.second;
    }
    // Read once, so that the statistics date and the check-in are judged from the same moment.
    const QDateTime now = Clock::now();
    // Numbers travel as strings. The stuCheckin value is the member count less one, so 25 members
    // are reported as 24.
    QJsonObject params{{"niId", QString::number(m_JoinInfo.niId)},
                       {"uiId", QString::number(teacher->m_UserId)},
                       {"nssUsername", teacher->m_NickName},
                       {"ciId", QString::number(g_nRoomId)},
                       {"ciName", m_JoinInfo.ciName},
                       {"cpiId", QString::number(m_JoinInfo.cpiId)},
                       {"cpiName", m_JoinInfo.cpiName},
                       {"realTime", QString::number(m_TeacherClassSeconds)},
                       {"stuCheckin", QString::number(m_PeakOnline - 1)},
                       {"stuLateNumber", QString::number(leaving.lateComers)},
                       {"stuAheadNumber", QString::number(leaving.earlyLeavers)},
                       {"wordUseTimes", QString::number(m_Statistics.documents())},
                       {"videosUseTimes", QString::number(m_Statistics.media())},
                       {"awardTimes", QString::number(m_Statistics.trophies())},
                       {"awardTotal", QString::number(m_Statistics.trophyMembers())},
                       {"handsupTimes", QString::number(m_Statistics.handUps())},
                       {"handsupTotal", QString::number(m_Statistics.handUpMembers())},
                       {"answerTimes", QString::number(m_QuestionsAsked)},
                       {"answerRightPersents", ClassReport::rightAnswersText(m_RightAnswers)},
                       {"statisDate", now.date().toString("yyyy-MM-dd")},
                       {"flag", "1"}};
    // When no check-in can be derived, userCheckin and isLate are left out of the request here.
    if (const auto checkin = ClassReport::teacherCheckin(now, lessonBegin(), lessonEnd())) {
        params.insert("userCheckin", checkin->userCheckin);
        params.insert("isLate", checkin->isLate);
    }
    ClassReport::addUnmeasuredTeachingKeys(params);
    PlatformRequest("mbs", "networkTeaching", "saveOrUpdate", params)
        .send(this, &DialogClassroom::slot_reply_teaching_analysis_msg);
}

void DialogClassroom::commitLessonInfoByPc()
{
    PlatformRequest("rms", "coursePeroid", "saveOrUpdate",
                    {{"ciId", QString::number(g_nRoomId)}, {"cpiId", QString::number(m_JoinInfo.cpiId)}, {"cpiName", m_JoinInfo.cpiName},
                     {"cpiLong", QString::number(secondsSinceClassStart())}, {"niId", QString::number(m_JoinInfo.niId)}, {"flag", "2"}})
        .send(this, &DialogClassroom::slot_reply_commit_pc_class_lesson_info);
}

// Every member with a presence record who still has a row.
void DialogClassroom::commitLearningAnalysisPara()
{
    // The loop walks a copy of the presence times, independent of later changes in the user list.
    const QHash<int, PresenceTimes> times = m_pUserList->copyTimeMap();
    for (auto it = times.cbegin(); it != times.cend(); ++it) {
        const WidgetUser *row = m_pUserList->findUserWidget(it.key());
        if (row)
            m_StudentRecords.append(studentRecord(*row));
    }
    // The request goes out even when no member was recorded.
    PlatformRequest("mbs", "networkStudy", "saveByStopClass", ClassReport::studentsParams(m_StudentRecords))
        .send(this, &DialogClassroom::slot_reply_commit_learning_analysis_info);
}

StudentClassStatistics DialogClassroom::studentRecord(const WidgetUser &row) const
{
    const int userId = row.m_UserId;
    StudentClassStatistics record;
    record.niId = m_JoinInfo.niId;
    record.uiId = userId;
    record.nssUsername = row.m_NickName;
    record.nssPhone = row.mobileNumber();
    record.ciId = m_JoinInfo.ciId;
    record.ciName = m_JoinInfo.ciName;
    record.cpiId = m_JoinInfo.cpiId;
    record.cpiName = m_JoinInfo.cpiName;
    // The times and attendance read here rely on recordTimes having closed the records earlier in
    // the same stop.
    record.realTime = m_pUserList->onlineSeconds(userId);
    record.userCheckin = m_pUserList->attendanceSnapshot(userId, lessonBegin(), lessonEnd());
    record.isLate = m_pUserList->wasPresentBetween(userId, lessonBegin(), lessonEnd());
    record.handsupTimes = getStudentHandsupTimes(userId);
    record.awardTimes = getStudentAwardTimes(userId);
    // Without the answer dialog the two answer fields keep the defaults of a new record.
    if (g_pTeacherAnswer) {
        record.answerTimes = g_pTeacherAnswer->userRightValue(userId);
        record.answerRightPersents = g_pTeacherAnswer->userAnswerValue(userId);
    }
    return record;
}

// A failure is only shown to the user; this slot neither repeats the request nor holds up the
// other reports.
void DialogClassroom::slot_reply_teaching_analysis_msg(QJsonObject obj, void *)
{
    ReplyNotice::showSharedFailure(obj, QStringLiteral("网络异常，提交教学分析数据失败！"));
}

void DialogClassroom::slot_reply_commit_pc_class_lesson_info(QJsonObject obj, void *)
{
    ReplyNotice::showSharedFailure(obj, QStringLiteral("网络异常，更新课节信息失败！"));
}

void DialogClassroom::slot_reply_commit_learning_analysis_info(QJsonObject obj, void *)
{
    ReplyNotice::showSharedFailure(obj, QStringLiteral("网络异常，更新课节信息失败！"));
}
