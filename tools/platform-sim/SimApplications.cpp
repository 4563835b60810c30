/*
 * Answers the two apply routes: a request's `flag` picks applying or answering, and both paths
 * check their input before they change anything. Applying leaves a waiting application in the
 * notices. Answering looks that application up by id, sets its status there, and on agreement also
 * changes the data set, with a friendship or a new course member. Who is concerned is read from
 * the stored application, so an answer carries just an id and a status. This object keeps no state
 * of its own beyond references to the two, which must outlive it.
 */
#include "SimApplications.h"

#include "SimCourses.h"
#include "SimDataSet.h"
#include "SimNotices.h"

#include "FakePlatform/FakePlatform.h"

#include <QJsonArray>

namespace {

const QString kApply = QStringLiteral("1");
const QString kAnswer = QStringLiteral("2");
constexpr int kAgreed = 2;
constexpr int kRefused = 3;
constexpr int kStudentJoinType = 1;

// Ids arrive as text. A missing or non-numeric one gives 0, and so does a JSON number, because
// toString() yields text for strings only.
int idOf(const QJsonObject &params, const char *key)
{
    return params.value(QLatin1String(key)).toString().toInt();
}

// Status 1, still waiting, is no answer, so an answered application cannot be set back to waiting.
bool isAnswer(int status)
{
    return status == kAgreed || status == kRefused;
}

} // namespace

SimApplications::SimApplications(SimDataSet &data, SimNotices &notices)
    : m_data(data), m_notices(notices)
{
}

void SimApplications::install(FakePlatform &platform)
{
    platform.addRoute("aas", "user", "saveOrUpdateApply",
                      [this](const QJsonObject &params) { return saveOrUpdateApply(params); });
    platform.addRoute("rms", "courseApply", "saveOrUpdate",
                      [this](const QJsonObject &params) { return courseApplySaveOrUpdate(params); });
}

QJsonObject SimApplications::saveOrUpdateApply(const QJsonObject &params)
{
    const QString flag = params.value("flag").toString();
    if (flag == kApply)
        return applyForFriend(params);
    if (flag == kAnswer)
        return answerFriendApplication(params);
    return FakePlatform::errorReply(QStringLiteral("参数错误"));
}

QJsonObject SimApplications::applyForFriend(const QJsonObject &params)
{
    const int applicant = idOf(params, "applyUiId");
    const int asked = idOf(params, "safUiId");
    if (m_data.user(asked).isEmpty())
        return FakePlatform::errorReply(QStringLiteral("用户不存在"));
    // Applying to a friend counts as a success and returns before a notice is made.
    if (m_data.areFriends(applicant, asked))
        return FakePlatform::okReply(QJsonObject{{"sucMsg", QStringLiteral("你们已经是好友了")}});
    m_notices.addFriendApplication(applicant, asked);
    return FakePlatform::okReply(QJsonObject{{"sucMsg", ""}});
}

QJsonObject SimApplications::answerFriendApplication(const QJsonObject &params)
{
    const int safId = idOf(params, "safId");
    const int status = idOf(params, "applyStatus");
    const QJsonObject application = m_notices.friendApplication(safId);
    if (application.isEmpty())
        return FakePlatform::errorReply(QStringLiteral("申请不存在"));
    if (!isAnswer(status))
        return FakePlatform::errorReply(QStringLiteral("参数错误"));
    // An application is answered once: after a 2, a later 3 stops here, before the status and the
    // friendship could disagree. Stored values are JSON numbers, hence no toString().
    if (application.value("applyStatus").toInt() != 1)
        return FakePlatform::errorReply(QStringLiteral("该申请已处理"));
    const int applicant = application.value("applyUiId").toInt();
    const int target = application.value("safUiId").toInt();
    m_notices.setFriendApplicationStatus(safId, status);
    // The two may have become friends since, for instance by an application sent the other way, so
    // a second friendship is avoided.
    if (status == kAgreed && !m_data.areFriends(applicant, target))
        m_data.addFriendship(applicant, target);
    return FakePlatform::okReply(
        QJsonObject{{"safId", safId}, {"applyStatus", status}, {"applyUiId", applicant}, {"safUiId", target}});
}

QJsonObject SimApplications::courseApplySaveOrUpdate(const QJsonObject &params)
{
    // Applying branches off first: it has no `cajId`, and its `cajStatus` of 1 would fail
    // isAnswer().
    if (params.value("flag").toString() == kApply)
        return applyForCourse(params);
    const int cajId = idOf(params, "cajId");
    const int status = idOf(params, "cajStatus");
    if (params.value("flag").toString() != kAnswer || !isAnswer(status))
        return FakePlatform::errorReply(QStringLiteral("参数错误"));
    const QJsonObject application = m_notices.courseApplication(cajId);
    if (application.isEmpty())
        return FakePlatform::errorReply(QStringLiteral("申请不存在"));
    if (application.value("cajStatus").toInt() != 1)
        return FakePlatform::errorReply(QStringLiteral("该申请已处理"));
    m_notices.setCourseApplicationStatus(cajId, status);
    if (status == kAgreed) {
        const int ciId = application.value("applyCiId").toInt();
        // toArray() gives a separate array, so the longer list takes effect only through
        // setCourseMembers().
        QJsonArray members = m_data.course(ciId).value("members").toArray();
        members.append(QJsonObject{{"uiId", application.value("applyUiId").toInt()}, {"cjuType", kStudentJoinType}});
        m_data.setCourseMembers(ciId, members);
    }
    return FakePlatform::okReply(QJsonObject{{"cajId", cajId}, {"cajStatus", status}});
}

QJsonObject SimApplications::applyForCourse(const QJsonObject &params)
{
    const int applicant = idOf(params, "uiId");
    const int ciId = idOf(params, "ciId");
    const QJsonObject course = m_data.course(ciId);
    if (course.isEmpty())
        return FakePlatform::errorReply(QStringLiteral("课程不存在"));
    // kApply doubles as the waiting status, which is also "1" in the request.
    if (params.value("cajStatus").toString() != kApply || m_data.user(applicant).isEmpty())
        return FakePlatform::errorReply(QStringLiteral("参数错误"));
    if (SimCourses::joinType(course, applicant) != 0)
        return FakePlatform::errorReply(QStringLiteral("您已经在该课程中"));
    if (m_notices.hasPendingCourseApplication(applicant, ciId))
        return FakePlatform::errorReply(QStringLiteral("您已申请过该课程，请等待审核"));
    const int cajId = m_notices.addCourseApplication(applicant, ciId);
    return FakePlatform::okReply(QJsonObject{{"cajId", cajId}, {"cajStatus", 1}});
}
