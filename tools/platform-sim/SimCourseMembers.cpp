/*
 * Edits the member list of a course and the membership records in it. Each edit reads the list
 * from the data set as a copy, builds a new one and stores it whole, so nothing changes until
 * setCourseMembers() or updateCourse() is called. The order of the list matters: a `cjuId` yields
 * a course and a place, and the place is used as an index into the list. The teacher has a place
 * too, but his record is kept on the course itself, outside the list.
 */
#include "SimCourseMembers.h"

#include "SimCourses.h"
#include "SimDataSet.h"

#include "FakePlatform/FakePlatform.h"

namespace {

constexpr int kAssistantJoinType = 4;
const QString kTakeOut = QStringLiteral("1");
const QString kPutIn = QStringLiteral("2");
// Same text as kPutIn, but read on the other route: there "2" adds users, here it changes one
// membership.
const QString kChangeOne = QStringLiteral("2");
const QString kForbidAll = QStringLiteral("3");
const QString kAllowAll = QStringLiteral("4");
constexpr int kTeacherJoinType = 3;
constexpr int kStudentJoinType = 1;
// Place 1 is the teacher and places from 2 on are the entries of `members`, so place 4 is index 2.
constexpr int kTeacherPlace = 1;
constexpr int kFirstMemberPlace = 2;

int number(const QJsonObject &params, const char *key)
{
    return params.value(key).toString().toInt();
}

} // namespace

SimCourseMembers::SimCourseMembers(SimDataSet &data)
    : m_data(data)
{
}

void SimCourseMembers::install(FakePlatform &platform)
{
    platform.addRoute("rms", "courseJoinUser", "batchRemoveUser",
                      [this](const QJsonObject &params) { return batchRemoveUser(params); });
    platform.addRoute("rms", "courseJoinUser", "saveOrUpdate",
                      [this](const QJsonObject &params) { return saveOrUpdate(params); });
}

QJsonObject SimCourseMembers::saveOrUpdate(const QJsonObject &params)
{
    const int ciId = params.value("ciId").toString().toInt();
    const QString flag = params.value("flag").toString();
    // Handled before the course lookup because this request finds its course through `cjuId`, not
    // `ciId`.
    if (flag == kChangeOne)
        return changeMembership(params);
    const QJsonObject course = m_data.course(ciId);
    if (course.isEmpty())
        return FakePlatform::errorReply(QStringLiteral("课程不存在"));
    if (flag != kForbidAll && flag != kAllowAll)
        return FakePlatform::errorReply(QStringLiteral("参数错误"));
    QJsonArray members;
    for (const QJsonValue &value : course.value("members").toArray()) {
        QJsonObject member = value.toObject();
        // Entries of teachers are copied unchanged; they still have to be appended, or they would
        // drop out of the stored list.
        if (member.value("cjuType").toInt() != kTeacherJoinType)
            member.insert("isShutup", flag == kForbidAll ? 1 : 0);
        members.append(member);
    }
    // The new list keeps the old order, so the places behind the `cjuId` values stay valid.
    m_data.setCourseMembers(ciId, members);
    return FakePlatform::okReply(QJsonObject{{"ciId", ciId}, {"flag", flag.toInt()}});
}

QJsonObject SimCourseMembers::batchRemoveUser(const QJsonObject &params)
{
    const int ciId = params.value("ciId").toString().toInt();
    const QString flag = params.value("flag").toString();
    const QString uflIds = params.value("uflIds").toString();
    const int joinType = params.value("type").toString().toInt();
    const QJsonObject course = m_data.course(ciId);
    if (course.isEmpty())
        return FakePlatform::errorReply(QStringLiteral("课程不存在"));
    // `tiId` names the user who asks, who may be an assistant and need not be the course's
    // teacher.
    if (!mayManage(course, params.value("tiId").toString().toInt()))
        return FakePlatform::errorReply(QStringLiteral("您无权管理该课程的成员"));
    if (flag != kTakeOut && flag != kPutIn)
        return FakePlatform::errorReply(QStringLiteral("参数错误"));

    // Empty parts are skipped, so "5,,7," gives 5 and 7, and an empty `uflIds` leaves the members
    // as they are.
    const QStringList ids = uflIds.split(',', Qt::SkipEmptyParts);
    const QJsonArray members = course.value("members").toArray();
    m_data.setCourseMembers(ciId, flag == kTakeOut ? withoutUsers(members, ids)
                                                   : withUsers(members, ids, joinType));
    return FakePlatform::okReply(QJsonObject{
        {"ciId", ciId}, {"flag", flag.toInt()}, {"type", joinType}, {"uflIds", uflIds}});
}

// The teacher is recognised by the course's own `tiId`, an assistant by an entry of join type 4 in
// the member list.
bool SimCourseMembers::mayManage(const QJsonObject &course, int uiId)
{
    if (course.value("tiId").toInt() == uiId)
        return true;
    for (const QJsonValue &member : course.value("members").toArray()) {
        const QJsonObject entry = member.toObject();
        if (entry.value("uiId").toInt() == uiId
            && entry.value("cjuType").toInt() == kAssistantJoinType)
            return true;
    }
    return false;
}

// Ids are compared as decimal text, since the request has strings and the entries have numbers.
// Ids that are not in the course are ignored, and the remaining entries keep their order.
QJsonArray SimCourseMembers::withoutUsers(const QJsonArray &members, const QStringList &ids)
{
    QJsonArray kept;
    for (const QJsonValue &member : members) {
        if (!ids.contains(QString::number(member.toObject().value("uiId").toInt())))
            kept.append(member);
    }
    return kept;
}

QJsonArray SimCourseMembers::withUsers(QJsonArray members, const QStringList &ids, int joinType)
{
    for (const QString &id : ids) {
        // Removing first keeps one entry per user, even when an id is repeated or already in the
        // course. With members 7 and 9, adding 7 as type 4 gives 9, then 7 with type 4. The new
        // entry has just these two fields, so earlier flags such as `isShutup` are gone.
        members = withoutUsers(members, {id});
        members.append(QJsonObject{{"uiId", id.toInt()}, {"cjuType", joinType}});
    }
    return members;
}

QJsonObject SimCourseMembers::changeMembership(const QJsonObject &params)
{
    const int cjuId = number(params, "cjuId");
    const int ciId = SimCourses::courseOfMembership(cjuId);
    const int place = SimCourses::placeOfMembership(cjuId);
    const QJsonObject course = m_data.course(ciId);
    QJsonArray members = course.value("members").toArray();
    // With two members, places 1 to 3 pass; place 4 gives index 2, which is not below the size 2.
    // The teacher's place gives -1 and so passes the upper bound.
    if (course.isEmpty() || place < kTeacherPlace || place - kFirstMemberPlace >= members.size())
        return FakePlatform::errorReply(QStringLiteral("成员不存在"));
    const bool isTeacher = place == kTeacherPlace;
    // A copy in either case, so the refusals below can return without undoing anything.
    QJsonObject member = isTeacher ? SimCourses::teacherMembership(course)
                                   : members.at(place - kFirstMemberPlace).toObject();
    if (params.contains("cjuType")) {
        const int role = number(params, "cjuType");
        // The teacher's role is fixed, and other members can become a student or an assistant but
        // not a teacher.
        if (isTeacher || (role != kStudentJoinType && role != kAssistantJoinType))
            return FakePlatform::errorReply(QStringLiteral("参数错误"));
        member.insert("cjuType", role);
    }
    // The mere presence of `isBlack` is refused for the teacher, whatever its value.
    if (isTeacher && params.contains("isBlack"))
        return FakePlatform::errorReply(QStringLiteral("不能移除课程的老师"));
    // Fields the request does not name keep their stored values. Those it names are stored as
    // numbers, the form in which the answer reads them.
    for (const char *key : {"isBlack", "isShutup", "awardTotal"}) {
        if (params.contains(key))
            member.insert(key, number(params, key));
    }
    if (params.contains("blackTime"))
        member.insert("blackTime", params.value("blackTime").toString());
    if (isTeacher) {
        // The role is not stored with the teacher's record; the answer below supplies it as a
        // constant.
        member.remove("cjuType");
        m_data.updateCourse(ciId, {{"teacherRecord", member}});
    } else {
        // Replaced in place, even when `isBlack` marks the user as removed, so the places of the
        // members after it do not shift.
        members.replace(place - kFirstMemberPlace, member);
        m_data.setCourseMembers(ciId, members);
    }
    return FakePlatform::okReply(QJsonObject{
        {"cjuId", cjuId}, {"ciId", ciId}, {"uiId", member.value("uiId").toInt()},
        {"cjuType", isTeacher ? kTeacherJoinType : member.value("cjuType").toInt()},
        {"isShutup", member.value("isShutup").toInt()}, {"isBlack", member.value("isBlack").toInt()},
        {"awardTotal", member.value("awardTotal").toInt()}});
}
