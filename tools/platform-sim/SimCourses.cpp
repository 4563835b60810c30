/*
 * Answers course requests from the simulator's data set, which is read afresh on each call, so a
 * change to the data shows in the next reply. Request parameters arrive as text; the handlers turn
 * them into numbers, pick the courses, members or lessons that fit and wrap the JSON in a reply.
 * Both course lists and the single course build on courseRow and add their own fields. joinType
 * decides what a user is in a course, and membershipId packs a course and a member's place into
 * one number.
 */
#include "SimCourses.h"

#include "SimDataSet.h"
#include "SimNotices.h"

#include "FakePlatform/FakePlatform.h"

#include <QJsonArray>
#include <QStringList>

#include <algorithm>

namespace {

constexpr int kTeacherJoinType = 3;
constexpr int kAssistantJoinType = 4;
constexpr int kComputer = 1;  // loginFrom: the PC client
// Also the base of the cjuId packing, so a place must stay below it: place 100 of course 5 would
// give 600, which unpacks as course 6, place 0.
constexpr int kPlacesPerCourse = 100;  // the seed's courses have fewer members

} // namespace

// Keeps a reference and a pointer, not copies, so both objects must outlive this one. `notices`
// may be null; the search then reports no waiting application.
SimCourses::SimCourses(const SimDataSet &data, const SimNotices *notices)
    : m_data(data), m_notices(notices)
{
}

void SimCourses::install(FakePlatform &platform)
{
    platform.addRoute("rms", "course", "queryMyCourseAnswerList",
                      [this](const QJsonObject &params) { return queryMyCourseAnswerList(params); });
    platform.addRoute("rms", "course", "findCourseinfoById",
                      [this](const QJsonObject &params) { return findCourseinfoById(params); });
    platform.addRoute("rms", "course", "searchCourseList",
                      [this](const QJsonObject &params) { return searchCourseList(params); });
    platform.addRoute("rms", "courseJoinUser", "queryUserListByCiId",
                      [this](const QJsonObject &params) { return queryUserListByCiId(params); });
    platform.addRoute("rms", "coursePeroid", "queryCpiListByCiId",
                      [this](const QJsonObject &params) { return queryCpiListByCiId(params); });
}

QJsonObject SimCourses::queryMyCourseAnswerList(const QJsonObject &params) const
{
    // toString() yields empty text for a JSON number, so ids must be sent as strings; a missing or
    // non-numeric one becomes 0.
    const int uiId = params.value("uiId").toString().toInt();
    // Without cjuType every course of the user is listed.
    const QStringList wantedTypes = params.value("cjuType").toString().split(',', Qt::SkipEmptyParts);

    QJsonArray matching;
    for (const QJsonValue &value : m_data.courses()) {
        const QJsonObject course = value.toObject();
        const int type = joinType(course, uiId);
        // Type 0 is dropped even when no types are asked for, which hides courses the user is not
        // in or is blacklisted from. Types are compared as text: "1,5" keeps types 1 and 5.
        if (type == 0 || (!wantedTypes.isEmpty() && !wantedTypes.contains(QString::number(type))))
            continue;
        QJsonObject row = courseRow(course);
        row.insert("cjuType", type);
        row.insert("unReadNum", m_data.unreadCourseMessages(course.value("ciId").toInt(), uiId));
        // A course without messages gives an undefined value here, and inserting that leaves the
        // key out of the row.
        row.insert("lastSendTime", m_data.newestCourseMessage(course.value("ciId").toInt()).value("createTime"));
        matching.append(row);
    }
    // Paging comes after the filter, so totalPages counts the user's matching courses, not all
    // courses.
    QJsonObject body = SimDataSet::pageOf(matching, params);
    // The registration's first login learns from this reply that the account is new.
    body.insert("newUser", m_data.isInFirstLogin(uiId) ? 1 : 0);
    return FakePlatform::okReply(body);
}

// The teacher's name and phone are not stored in the course; they come from the user record that
// tiId points to.
QJsonObject SimCourses::courseRow(const QJsonObject &course) const
{
    const int teacherId = course.value("tiId").toInt();
    return QJsonObject{
        {"ciId", course.value("ciId")},
        {"ciName", course.value("ciName")},
        {"ciCoverImg", course.value("ciCoverImg")},
        {"tiId", teacherId},
        {"nickName", m_data.user(teacherId).value("nickName")},
        {"beginDate", course.value("beginDate")},
        {"endDate", course.value("endDate")},
        {"ciBeginTime", course.value("beginDate").toString() + " 00:00:00"},
        {"ciEndTime", course.value("endDate").toString() + " 00:00:00"},
        {"ciPrice", course.value("ciPrice")},
        {"markingPrice", course.value("markingPrice")},
        {"tiPhone", m_data.user(teacherId).value("phone")},
    };
}

QJsonObject SimCourses::findCourseinfoById(const QJsonObject &params) const
{
    const QJsonObject course = m_data.course(params.value("ciId").toString().toInt());
    if (course.isEmpty())
        return FakePlatform::errorReply(QStringLiteral("课程不存在"));
    QJsonObject row = courseRow(course);
    // Measured against the machine's current date, so the same seed can give another status on
    // another day.
    row.insert("courseDoitStatus", SimDataSet::courseProgress(course, QDate::currentDate()));
    if (course.contains("tempOpenTime"))
        row.insert("tempOpenTime", course.value("tempOpenTime"));
    return FakePlatform::okReply(row);
}

// Unlike the user's own list, this keeps courses the user has no part in, with cjuType 0. A
// searchName that is present but empty still takes precedence over nickName and matches every
// course.
QJsonObject SimCourses::searchCourseList(const QJsonObject &params) const
{
    const int uiId = params.value("uiId").toString().toInt();
    // The answer area's later pages name the first page's text nickName.
    const QString text = params.contains("searchName") ? params.value("searchName").toString()
                                                       : params.value("nickName").toString();
    QJsonArray matching;
    for (const QJsonValue &value : m_data.courses()) {
        const QJsonObject course = value.toObject();
        // Built before the text test because the teacher's nickName, which the text may match, is
        // only known from the row.
        QJsonObject row = courseRow(course);
        if (!text.isEmpty() && !row.value("ciName").toString().contains(text)
            && !row.value("nickName").toString().contains(text))
            continue;
        const int ciId = course.value("ciId").toInt();
        row.insert("cjuType", joinType(course, uiId));
        row.insert("ciType", 1);
        row.insert("cajStatus", m_notices && m_notices->hasPendingCourseApplication(uiId, ciId) ? 1 : 0);
        row.insert("assistId", assistantIds(course));
        matching.append(row);
    }
    return FakePlatform::okReply(SimDataSet::pageOf(matching, params));
}

QJsonObject SimCourses::queryUserListByCiId(const QJsonObject &params) const
{
    const int ciId = params.value("ciId").toString().toInt();
    const QJsonObject course = m_data.course(ciId);
    if (course.isEmpty())
        return FakePlatform::errorReply(QStringLiteral("课程不存在"));
    QJsonArray members = course.value("members").toArray();
    // The teacher goes in front of a local copy, so the stored list is unchanged and the places
    // come out as membershipId expects: teacher 1, first entry of "members" 2.
    members.prepend(teacherMembership(course));
    // The classroom asks for one member's record with cjuUiId; every row names the
    // terminal the member logs in from (the seed's, else a computer).
    const int onlyUser = params.value("cjuUiId").toString().toInt();
    QJsonArray rows;
    int position = 0;
    for (const QJsonValue &value : members) {
        ++position;  // a member's cjuId stays the same in the list and alone
        const QJsonObject member = value.toObject();
        const QJsonObject user = m_data.user(member.value("uiId").toInt());
        // Blacklisted members are skipped here but remain in the stored list, and the position was
        // already counted, so those behind them keep their cjuId. With cjuUiId absent, onlyUser is
        // 0 and nobody is filtered by user.
        if ((onlyUser != 0 && user.value("uiId").toInt() != onlyUser) || member.value("isBlack").toInt() == 1)
            continue;
        QJsonObject row{{"ciId", ciId}, {"cjuType", member.value("cjuType")},
                        {"phone", user.value("phone")}, {"headimg", user.value("headimg")},
                        {"nickName", user.value("nickName")}, {"uiId", user.value("uiId")},
                        {"cjuId", membershipId(ciId, position)}, {"awardTotal", member.value("awardTotal").toInt()},
                        {"isShutup", member.value("isShutup").toInt()},
                        {"loginFrom", member.value("loginFrom").toInt(kComputer)}};
        rows.append(row);
    }
    // The member list pages by `page` and `rows`; the home window and the classroom's
    // staff check after a room command 402 or 403 (flag 2) ask for every member.
    if (params.contains("page"))
        return FakePlatform::okReply(SimDataSet::pageOf(rows, params));
    return FakePlatform::okReply(QJsonObject{{"rows", rows}, {"totalPages", 1}});
}

// An unknown course gives an empty array rather than an error reply, unlike the other lookups by
// ciId.
QJsonObject SimCourses::queryCpiListByCiId(const QJsonObject &params) const
{
    const int ciId = params.value("ciId").toString().toInt();
    // The platform answers this one with the lesson array as the body itself.
    QJsonArray lessons;
    for (const QJsonValue &value : m_data.courses()) {
        if (value.toObject().value("ciId").toInt() != ciId)
            continue;
        for (const QJsonValue &lesson : value.toObject().value("lessons").toArray()) {
            QJsonObject row = lesson.toObject();
            // Stamped on a copy of the lesson, so the seed's lessons need not repeat the course
            // they are nested in.
            row.insert("ciId", ciId);
            lessons.append(row);
        }
    }
    return FakePlatform::okReply(lessons);
}

// Assistants 12 and 15 give "12,15"; a course without assistants gives an empty string.
QString SimCourses::assistantIds(const QJsonObject &course)
{
    QStringList assistants;
    for (const QJsonValue &member : course.value("members").toArray()) {
        if (member.toObject().value("cjuType").toInt() == kAssistantJoinType)
            assistants << QString::number(member.toObject().value("uiId").toInt());
    }
    return assistants.join(',');
}

// The teacher is tested first, so tiId wins over an entry in "members". Otherwise the first entry
// with the uiId decides, and a blacklisted member gets 0, just like a stranger.
int SimCourses::joinType(const QJsonObject &course, int uiId)
{
    if (course.value("tiId").toInt() == uiId)
        return kTeacherJoinType;
    for (const QJsonValue &member : course.value("members").toArray()) {
        if (member.toObject().value("uiId").toInt() == uiId)
            return member.toObject().value("isBlack").toInt() == 1 ? 0 : member.toObject().value("cjuType").toInt();
    }
    return 0;
}

// Course 7, place 3 gives 7 * 100 + 3 = 703. courseOfMembership and placeOfMembership undo this by
// division and remainder, so the three must change together.
int SimCourses::membershipId(int ciId, int place)
{
    return ciId * kPlacesPerCourse + place;
}

int SimCourses::courseOfMembership(int cjuId)
{
    return cjuId / kPlacesPerCourse;
}

int SimCourses::placeOfMembership(int cjuId)
{
    return cjuId % kPlacesPerCourse;
}

// The fixed fields are inserted after the copy and so override the same keys in "teacherRecord".
// Without such a record the result holds just these three fields, and readers fall back to 0 for
// the rest.
QJsonObject SimCourses::teacherMembership(const QJsonObject &course)
{
    QJsonObject teacher = course.value("teacherRecord").toObject();
    teacher.insert("uiId", course.value("tiId"));
    teacher.insert("cjuType", kTeacherJoinType);
    teacher.insert("loginFrom", kComputer);
    return teacher;
}
