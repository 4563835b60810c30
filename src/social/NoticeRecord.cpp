/*
 * Turns one JSON notice into a NoticeRecord and answers questions about it. fromJson reads the
 * fields common to the notices first, then lets the notice type decide which status, user and
 * course fields are read. The two application ids must be set before that step, since a general
 * notice is told apart by them. Fields that are not read keep -1, and the menu rules and
 * shownStatus build on that.
 */
#include "social/NoticeRecord.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace {

int numberOf(const QJsonObject &notice, const char *key)
{
    return notice.value(QLatin1String(key)).toInt();
}

void readFriendApplication(NoticeRecord &record, const QJsonObject &notice)
{
    record.friendApplyStatus = numberOf(notice, "applyStatus");
    record.targetUserId = numberOf(notice, "safUiId");
    record.applicantId = numberOf(notice, "applyUiId");
}

// A general notice speaks of a friend application first, else of a course application.
void readGeneral(NoticeRecord &record, const QJsonObject &notice)
{
    if (record.friendApplyId != -1) {
        readFriendApplication(record, notice);
    } else if (record.courseApplyId != -1) {
        record.courseApplyStatus = numberOf(notice, "cajStatus");
        // The course id of a general notice is filled only after an agreement; with any other
        // status it stays -1.
        if (record.courseApplyStatus == NoticeRecord::Agreed)
            record.courseId = numberOf(notice, "applyCiId");
    }
}

void readTypeFields(NoticeRecord &record, const QJsonObject &notice)
{
    switch (record.type) {
    case NoticeRecord::General:
        readGeneral(record, notice);
        break;
    case NoticeRecord::FriendApplication:
        readFriendApplication(record, notice);
        break;
    case NoticeRecord::CourseApplication:
        record.courseApplyStatus = numberOf(notice, "cajStatus");
        record.courseId = numberOf(notice, "applyCiId");
        record.applicantId = numberOf(notice, "applyUiId");
        // Only an agreed application brings a course to list; a waiting or refused one leaves the
        // flag false.
        record.addsAnswerCourse = record.courseApplyStatus == NoticeRecord::Agreed;
        break;
    case NoticeRecord::CourseAnswer:
        record.courseId = numberOf(notice, "ciId");
        record.addsAnswerCourse = true;
        break;
    case NoticeRecord::CourseJoined:
        // This notice names its course in `cajId`.
        record.courseId = numberOf(notice, "cajId");
        break;
    case NoticeRecord::FriendMade:
        // Read without a check for the key, so a friend-made notice lacking it ends with 0 here,
        // not -1.
        record.friendApplyId = numberOf(notice, "safId");
        break;
    case NoticeRecord::Lesson:
        record.courseId = numberOf(notice, "ciId");
        break;
    default:
        break;
    }
}

} // namespace

NoticeRecord NoticeRecord::fromJson(const QJsonObject &notice)
{
    NoticeRecord record;
    record.dateText = dateOf(notice.value("createTime").toString());
    record.text = notice.value("sunContent").toString();
    record.type = numberOf(notice, "sunType");
    // The key is checked first because numberOf turns a missing one into 0, and 0 would pass the
    // later tests against -1 as a real application.
    if (notice.contains("safId"))
        record.friendApplyId = numberOf(notice, "safId");
    if (notice.contains("cajId"))
        record.courseApplyId = numberOf(notice, "cajId");
    record.noticeId = numberOf(notice, "sunId");
    readTypeFields(record, notice);
    return record;
}

QString NoticeRecord::dateOf(const QString &createTime)
{
    return createTime.section(QLatin1Char(' '), 0, 0);
}

QJsonObject NoticeRecord::freezeRecordOf(const QString &sunContent)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(sunContent.toUtf8(), &error);
    // Valid JSON that is an array is turned away too, so callers can treat an empty object as no
    // record.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return QJsonObject();
    return document.object();
}

int NoticeRecord::shownStatus() const
{
    switch (type) {
    case General:
        // Follows the precedence of readGeneral: the friend status counts whenever there is a
        // friend application id, even if a course application id is present as well.
        return friendApplyId != -1 ? friendApplyStatus : courseApplyStatus;
    case FriendApplication:
        return friendApplyStatus;
    case CourseApplication:
        return courseApplyStatus;
    default:
        return -1;
    }
}

int NoticeRecord::otherParty(int userId) const
{
    // With target 7 and applicant 9, user 7 gets 9 and user 9 gets 7. Both ids must have been
    // read: a course application leaves the target at -1, so that is what comes back for it.
    return targetUserId == userId ? applicantId : targetUserId;
}
