/*
 * Keeps the notices as one JSON array, copied from the seed at construction and changed only in
 * memory afterwards. New notices go to the front, so the searches and pages meet them before older
 * ones. An application has no record of its own: its state lives in the notices that carry its id,
 * and status changes rewrite those. Balances and unread counters belong to the data set and are
 * updated there. SMS invitations leave no notice; they cost free messages or balance and end up in
 * the log.
 */
#include "SimNotices.h"

#include "SimDataSet.h"

#include "FakePlatform/FakePlatform.h"

#include <QDateTime>
#include <QStringList>

#include <utility>

namespace {

constexpr int kFriendApplicationType = 2;
constexpr int kCourseApplicationType = 3;
// The `cajStatus` a new course application starts with and hasPendingCourseApplication looks for.
constexpr int kPendingApplication = 1;

// Ids arrive as strings; a missing key or text that is no number gives 0.
int idOf(const QJsonObject &params, const char *key)
{
    return params.value(QLatin1String(key)).toString().toInt();
}

// Friend and course applications are noticed by general notices (1) and by their own
// kinds (2, 3); the course-joined notice (5) names its course in `cajId` instead.
bool isAboutCourseApplication(const QJsonObject &notice, int cajId)
{
    const int type = notice.value("sunType").toInt();
    // The key must be present: toInt() makes a missing `cajId` 0, which would match an application
    // id of 0.
    return (type == 1 || type == 3) && notice.contains("cajId") && notice.value("cajId").toInt() == cajId;
}

bool isAboutFriendApplication(const QJsonObject &notice, int safId)
{
    const int type = notice.value("sunType").toInt();
    return (type == 1 || type == 2) && notice.contains("safId") && notice.value("safId").toInt() == safId;
}

} // namespace

// Starts the counters at the highest ids of the seed, so new ids do not repeat them: with a
// highest `sunId` of 41 the next notice gets 42.
SimNotices::SimNotices(SimDataSet &data, LogLine log)
    : m_data(data), m_log(std::move(log)), m_notices(data.notices())
{
    for (const QJsonValue &value : qAsConst(m_notices)) {
        const QJsonObject notice = value.toObject();
        m_lastNoticeId = qMax(m_lastNoticeId, notice.value("sunId").toInt());
        m_lastApplicationId = qMax(m_lastApplicationId, notice.value("safId").toInt());
        // The type is checked because in a course-joined notice `cajId` is a course's id and would
        // push this counter off.
        if (notice.value("sunType").toInt() == kCourseApplicationType)
            m_lastCourseApplicationId = qMax(m_lastCourseApplicationId, notice.value("cajId").toInt());
    }
}

void SimNotices::install(FakePlatform &platform)
{
    platform.addRoute("cds", "notice", "findByUserId",
                      [this](const QJsonObject &params) { return findByUserId(params); });
    platform.addRoute("cds", "notice", "delete", [this](const QJsonObject &params) { return deleteNotice(params); });
    platform.addRoute("cds", "notice", "saveOrUpdateGroup",
                      [this](const QJsonObject &params) { return saveOrUpdateGroup(params); });
}

// Filters by owner before cutting the page, so that page numbers count the user's own notices.
QJsonObject SimNotices::findByUserId(const QJsonObject &params) const
{
    const int uiId = idOf(params, "uiId");
    QJsonArray own;
    for (const QJsonValue &value : m_notices) {
        if (value.toObject().value("uiId").toInt() == uiId)
            own.append(value);
    }
    return FakePlatform::okReply(SimDataSet::pageOf(own, params));
}

QJsonObject SimNotices::deleteNotice(const QJsonObject &params)
{
    const int sunId = idOf(params, "sunId");
    for (int i = 0; i < m_notices.size(); ++i) {
        if (m_notices.at(i).toObject().value("sunId").toInt() == sunId) {
            // Removing shifts the later indexes, so the loop must end here; one call deletes one
            // notice.
            m_notices.removeAt(i);
            return FakePlatform::okReply(QJsonObject{{"sunId", sunId}});
        }
    }
    return FakePlatform::errorReply(QStringLiteral("消息不存在"));
}

// Everything is worked out before anything changes, so a refusal costs neither balance nor free
// messages. With 8 free messages used and 5 targets, 2 are free and 3 are charged: 30 fen leave
// the balance and the used count rises to 10.
QJsonObject SimNotices::saveOrUpdateGroup(const QJsonObject &params)
{
    const QJsonObject sender = m_data.findAccount(params.value("ngmName").toString());
    if (sender.isEmpty())
        return FakePlatform::errorReply(QStringLiteral("用户不存在"));
    const int uiId = sender.value("uiId").toInt();
    const QStringList targets = params.value("ngmTarget").toString().split(QLatin1Char(','));
    const int freeLeft = qMax(0, kFreeMessages - m_freeMessagesUsed.value(uiId));
    const int charged = qMax(0, targets.size() - freeLeft);
    // Rounding to whole fen is needed because a double such as 0.29 times 100 falls just short of
    // 29 and would be cut to 28.
    const qint64 balanceFen = qRound64(sender.value("blance").toDouble() * 100);
    if (charged * kFenPerMessage > balanceFen)
        return FakePlatform::errorReply(QStringLiteral("余额不足，短信发送失败"));
    m_data.updateUser(uiId, QJsonObject{{"blance", double(balanceFen - charged * kFenPerMessage) / 100}});
    // Only the free part is counted; charged messages do not use up the allowance.
    m_freeMessagesUsed[uiId] += targets.size() - charged;
    for (const QString &target : targets)
        m_log(QStringLiteral("SMS invitation for %1: %2").arg(target, params.value("ngmContent").toString()));
    return FakePlatform::okReply(QJsonObject{{"count", targets.size()}, {"charged", charged}});
}

QJsonObject SimNotices::friendApplication(int safId) const
{
    for (const QJsonValue &value : m_notices) {
        if (isAboutFriendApplication(value.toObject(), safId))
            return value.toObject();
    }
    return QJsonObject();
}

QJsonObject SimNotices::courseApplication(int cajId) const
{
    for (const QJsonValue &value : m_notices) {
        if (isAboutCourseApplication(value.toObject(), cajId))
            return value.toObject();
    }
    return QJsonObject();
}

// `change` edits a copy of each notice and returns whether it did; only then is the copy written
// back, since editing the copy alone leaves the array as it was. It goes through the whole array
// because a general notice and a typed one can name the same application.
template <typename Change>
void SimNotices::changeNotices(Change change)
{
    for (int i = 0; i < m_notices.size(); ++i) {
        QJsonObject notice = m_notices.at(i).toObject();
        if (change(notice))
            m_notices.replace(i, notice);
    }
}

void SimNotices::setFriendApplicationStatus(int safId, int status)
{
    changeNotices([safId, status](QJsonObject &notice) {
        if (!isAboutFriendApplication(notice, safId))
            return false;
        // Friend applications keep their state in `applyStatus`, course applications in
        // `cajStatus`.
        notice.insert("applyStatus", status);
        return true;
    });
}

void SimNotices::setCourseApplicationStatus(int cajId, int status)
{
    changeNotices([cajId, status](QJsonObject &notice) {
        if (!isAboutCourseApplication(notice, cajId))
            return false;
        notice.insert("cajStatus", status);
        return true;
    });
}

// The id returned is the `safId` that friendApplication and setFriendApplicationStatus look for;
// it is counted apart from the notice's own `sunId`.
int SimNotices::addFriendApplication(int applicantId, int targetId)
{
    const int safId = ++m_lastApplicationId;
    const QJsonObject applicant = m_data.user(applicantId);
    // Prepending keeps the array newest first.
    m_notices.prepend(QJsonObject{
        {"sunId", ++m_lastNoticeId},
        {"uiId", targetId},
        {"sunType", kFriendApplicationType},
        {"sunContent", QStringLiteral("%1申请添加您为好友").arg(applicant.value("nickName").toString())},
        {"createTime", QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss")},
        {"safId", safId},
        {"applyStatus", 1},
        {"safUiId", targetId},
        {"applyUiId", applicantId}});
    const QJsonObject target = m_data.user(targetId);
    // The unread counter is kept with the user, not derived from the notices, so each added notice
    // must raise it.
    m_data.updateUser(targetId, QJsonObject{{"unreadNotices", target.value("unreadNotices").toInt() + 1}});
    return safId;
}

int SimNotices::addCourseApplication(int applicantId, int ciId)
{
    const int cajId = ++m_lastCourseApplicationId;
    const QJsonObject course = m_data.course(ciId);
    // The notice belongs to the course's teacher, while `applyUiId` keeps the applicant;
    // hasPendingCourseApplication depends on `applyUiId` and `applyCiId`.
    const int teacherId = course.value("tiId").toInt();
    m_notices.prepend(QJsonObject{
        {"sunId", ++m_lastNoticeId},
        {"uiId", teacherId},
        {"sunType", kCourseApplicationType},
        {"sunContent", QStringLiteral("%1申请加入课程%2")
                           .arg(m_data.user(applicantId).value("nickName").toString(),
                                course.value("ciName").toString())},
        {"createTime", QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss")},
        {"cajId", cajId},
        {"cajStatus", kPendingApplication},
        {"applyCiId", ciId},
        {"applyUiId", applicantId}});
    const QJsonObject teacher = m_data.user(teacherId);
    m_data.updateUser(teacherId, QJsonObject{{"unreadNotices", teacher.value("unreadNotices").toInt() + 1}});
    return cajId;
}

// Looks only at notices of the course application kind, since those carry the applicant and the
// course. It turns false once setCourseApplicationStatus has stored another status.
bool SimNotices::hasPendingCourseApplication(int applicantId, int ciId) const
{
    for (const QJsonValue &value : m_notices) {
        const QJsonObject notice = value.toObject();
        if (notice.value("sunType").toInt() == kCourseApplicationType
            && notice.value("applyUiId").toInt() == applicantId && notice.value("applyCiId").toInt() == ciId
            && notice.value("cajStatus").toInt() == kPendingApplication)
            return true;
    }
    return false;
}
