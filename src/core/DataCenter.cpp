/*
 * Keeps the session's users, friends, courses, pictures and sensitive words in memory and brings
 * them up to date from platform replies. A query method sends a request, its slot checks the reply
 * with failureText(), changes the cache and then emits a signal where windows need to know. Course
 * data and member lists may arrive in either order: members that come first wait in m_earlyMembers
 * until addCourse() collects them. Changes to members and friends are applied when the platform
 * has confirmed them, not when they are requested.
 */
#include "DataCenter.h"

#include "LoginState.h"
#include "PlatformRequest.h"

#include <QJsonArray>

#include <algorithm>

namespace {

DataCenter *s_instance = nullptr;

// The member-change flag: 1 takes users out of a course, 2 puts them in.
constexpr int kTakeOut = 1;
constexpr int kPutIn = 2;

} // namespace

DataCenter *DataCenter::instance()
{
    if (!s_instance)
        s_instance = new DataCenter();
    return s_instance;
}

// ---- users and friends ----

UserInfo *DataCenter::userInfo(int uiId)
{
    const auto it = m_users.find(uiId);
    // Points into the map itself, so callers can change the entry. Looking up with find() rather
    // than [] keeps an unknown id from creating an empty user.
    return it == m_users.end() ? nullptr : &it.value();
}

QString DataCenter::userName(int uiId) const
{
    return m_users.value(uiId).nickName;
}

void DataCenter::setUserInfo(int uiId, const QString &nickName, const QString &headImg,
                             const QString &phone)
{
    UserInfo fresh;
    fresh.nickName = nickName;
    fresh.headImg = headImg;
    fresh.phone = phone;
    // Assigning into the existing entry keeps pointers to it valid.
    m_users[uiId] = fresh;
}

void DataCenter::addFriend(int uiId, const QString &nickName, const QString &headImg,
                           const QString &phone)
{
    // The user's data is refreshed even for someone who is already a friend; the id is then not
    // added again and keeps its place in the list.
    setUserInfo(uiId, nickName, headImg, phone);
    if (!m_friendIds.contains(uiId))
        m_friendIds.append(uiId);
}

void DataCenter::clearFriends()
{
    if (s_instance)
        s_instance->m_friendIds.clear();
}

QList<int> &DataCenter::friendIds()
{
    return m_friendIds;
}

bool DataCenter::isFriend(int uiId) const
{
    return m_friendIds.contains(uiId);
}

// ---- courses ----

void DataCenter::addCourse(int ciId, const QString &ciName, const QString &ciCoverImg,
                           int tiId, const QString &nickName)
{
    // A course already cached stays untouched, members included; updateCourse() is the way to
    // change its texts and teacher.
    if (m_courses.contains(ciId))
        return;
    CourseEntry course;
    course.ciName = ciName;
    course.ciCoverImg = ciCoverImg;
    course.tiId = tiId;
    course.nickName = nickName;
    const bool hasMembers = m_earlyMembers.contains(ciId);
    if (hasMembers) {
        // take() also removes the waiting list, so from here on the members are held in the course
        // entry alone.
        course.members = m_earlyMembers.take(ciId);
        course.membersLoaded = true;
    }
    m_courses.insert(ciId, course);
    m_courseIdList.append(ciId);
    // Emitted after the course is in both the map and the id list, so a slot can already look up
    // the course and its members.
    if (hasMembers)
        emit signal_courseMembers_loaded(ciId);
}

bool DataCenter::updateCourse(int ciId, const QString &ciName, const QString &ciCoverImg,
                              int tiId, const QString &nickName)
{
    CourseEntry *course = courseEntry(ciId);
    if (!course)
        return false;
    // Members and membersLoaded are left alone, so new course data does not lose a list that has
    // already arrived.
    course->ciName = ciName;
    course->ciCoverImg = ciCoverImg;
    course->tiId = tiId;
    course->nickName = nickName;
    return true;
}

void DataCenter::removeCourse(int ciId)
{
    m_courses.remove(ciId);
    m_courseIdList.removeOne(ciId);
    // Waiting members go too; otherwise a later addCourse() with the same id would pick up the old
    // list.
    m_earlyMembers.remove(ciId);
}

CourseEntry *DataCenter::courseEntry(int ciId)
{
    const auto it = m_courses.find(ciId);
    return it == m_courses.end() ? nullptr : &it.value();
}

QString DataCenter::courseName(int ciId) const
{
    return m_courses.value(ciId).ciName;
}

QList<int> &DataCenter::courseIdList()
{
    return m_courseIdList;
}

void DataCenter::setCourseMembers(int ciId, const QList<CourseMember> &members)
{
    if (ciId < 0)
        return;
    CourseEntry *course = courseEntry(ciId);
    if (!course) {
        // A second list for a course still not cached replaces the first one; no signal is sent
        // until addCourse() takes it.
        m_earlyMembers.insert(ciId, members);
        return;
    }
    // Read before the flag is set below, because the signal marks the first arrival. A later list
    // replaces the members without a signal from here.
    const bool wasLoaded = course->membersLoaded;
    course->members = members;
    course->membersLoaded = true;
    if (!wasLoaded)
        emit signal_courseMembers_loaded(ciId);
}

QList<CourseMember> DataCenter::courseMembers(int ciId) const
{
    return m_courses.value(ciId).members;
}

CourseRole DataCenter::memberRole(int ciId, int uiId) const
{
    // An unknown course yields a default entry with no members, so the loop is skipped and the
    // answer is None.
    for (const CourseMember &member : m_courses.value(ciId).members) {
        if (member.uiId == uiId)
            return member.role;
    }
    return CourseRole::None;
}

bool DataCenter::isCourseMember(int uiId, int ciId) const
{
    // The copy is named because begin() and end() must belong to the same list; two separate
    // value() calls would give iterators of two temporaries.
    const QList<CourseMember> members = m_courses.value(ciId).members;
    return std::any_of(members.begin(), members.end(),
                       [uiId](const CourseMember &member) { return member.uiId == uiId; });
}

CourseRole DataCenter::roleFromJoinType(int cjuType)
{
    // The codes must be translated, not cast: join type 1 is a student, while the CourseRole with
    // value 1 is Assistant.
    switch (cjuType) {
    case 1: return CourseRole::Student;
    case 3: return CourseRole::Teacher;
    case 4: return CourseRole::Assistant;
    default: return CourseRole::None;
    }
}

QList<int> &DataCenter::teachingCourseIds()
{
    return m_teachingCourseIds;
}

QList<int> &DataCenter::assistCourseIds()
{
    return m_assistCourseIds;
}

void DataCenter::setTeachingCourseIds(const QList<int> &ids)
{
    m_teachingCourseIds = ids;
}

void DataCenter::setAssistCourseIds(const QList<int> &ids)
{
    m_assistCourseIds = ids;
}

// ---- pictures ----

void DataCenter::cacheImage(const QString &url, const QPixmap &picture)
{
    m_images.insert(url, picture);
}

bool DataCenter::hasImage(const QString &url) const
{
    return m_images.contains(url);
}

QPixmap DataCenter::image(const QString &url) const
{
    return m_images.value(url);
}

// ---- sensitive words ----

bool DataCenter::checkKeywords(const QString &text) const
{
    // The comparison is case-sensitive. With no words loaded, as before the first successful
    // keyword reply, every text passes.
    return std::none_of(m_keywords.begin(), m_keywords.end(),
                        [&text](const QString &word) { return text.contains(word); });
}

QString DataCenter::filterKeywords(const QString &text) const
{
    QString filtered = text;
    // Relies on m_keywords being sorted longest first. With the words "abcd" and "bc", "xabcd"
    // becomes "x****"; taking "bc" first would give "xa**d", in which "abcd" is no longer found.
    for (const QString &word : m_keywords)
        filtered.replace(word, QString(word.size(), QLatin1Char('*')));
    return filtered;
}

// ---- requests ----

void DataCenter::queryUserInfo(int uiId, const QString &apiHost)
{
    PlatformRequest("aas", "user", "getUserInfoById", {{"uiId", QString::number(uiId)}})
        .onHost(apiHost)
        .send(this, &DataCenter::slot_getUserInfoById_reply_finished);
}

void DataCenter::queryCloudNum(int uiId, const QString &apiHost)
{
    PlatformRequest("fms", "fileResource", "queryCloudNum",
                    {{"flag", "3"}, {"uiId", QString::number(uiId)}})
        .onHost(apiHost)
        .send(this, &DataCenter::slot_queryCloudNum_reply_finished);
}

void DataCenter::queryKeywords()
{
    PlatformRequest("aas", "keywords", "queryList", {{"flag", "2"}, {"skStatus", "1"}})
        .send(this, &DataCenter::slot_getKeywordsInfo_reply_finished);
}

void DataCenter::batchRemoveUser(int ciId, const QString &uflIds, int tiId,
                                 const QString &type, const QString &flag)
{
    // The ids travel as decimal texts. The cached members stay as they are until
    // slot_batchRemoveUser_reply_finished() handles the answer.
    QJsonObject params{{"ciId", QString::number(ciId)},
                       {"flag", flag},
                       {"tiId", QString::number(tiId)},
                       {"uflIds", uflIds}};
    // The join type matters just when users are put in, so a removal is sent without it.
    if (flag == QString::number(kPutIn))
        params.insert("type", type);
    PlatformRequest("rms", "courseJoinUser", "batchRemoveUser", params)
        .send(this, &DataCenter::slot_batchRemoveUser_reply_finished);
}

void DataCenter::batchDeleteFriend(int friendId)
{
    PlatformRequest("aas", "user", "batchDeleteFriend",
                    {{"uflIds", QString::number(friendId)}, {"uiId", QString::number(g_nUserId)}})
        .send(this, &DataCenter::slot_batchDeleteFriend_reply_finished);
}

// ---- replies ----

QString DataCenter::applyUserReply(const QJsonObject &reply, const UserFill &fill)
{
    // Shared by the user replies: an empty failure text means success, and only then is the body
    // read and fill called.
    const QString error = PlatformRequest::failureText(reply);
    if (!error.isEmpty())
        return error;
    const QJsonObject body = reply.value("body").toObject();
    // A user nobody has met gets no entry from a reply.
    if (UserInfo *user = userInfo(body.value("uiId").toInt()))
        fill(*user, body);
    // Also reached when the user is not cached, so the callers then report success although
    // nothing was filled in.
    return QString();
}

void DataCenter::slot_getUserInfoById_reply_finished(QJsonObject object)
{
    const QString error = applyUserReply(object, [](UserInfo &user, const QJsonObject &body) {
        user.sex = body.value("sex").toInt();
        user.age = body.value("age").toInt();
        user.birthday = body.value("birthday").toString().section(QLatin1Char(' '), 0, 0);
        user.area = body.value("area").toString();
        user.city = body.value("city").toString();
        user.shortDesc = body.value("shortDesc").toString();
        // Tells readers of the entry that the detail fields now hold the platform's values;
        // setUserInfo() resets it by replacing the entry.
        user.detailLoaded = true;
    });
    emit signal_queryDetailUserInfo_finished(error.isEmpty(), error);
}

void DataCenter::slot_queryCloudNum_reply_finished(QJsonObject object)
{
    const QString error = applyUserReply(object, [](UserInfo &user, const QJsonObject &body) {
        user.cloudNum = body.value("cloudNum").toInt();
    });
    emit signal_queryGrantNumber_finished(error.isEmpty(), error);
}

void DataCenter::slot_getKeywordsInfo_reply_finished(QJsonObject object)
{
    // A failed request keeps the words loaded earlier, so filtering goes on with them.
    if (!PlatformRequest::failureText(object).isEmpty())
        return;
    QStringList words;
    for (const QJsonValue &row : object.value("body").toObject().value("rows").toArray()) {
        const QString word = row.toObject().value("skContent").toString();
        // An empty word would be found in every text and block every name and message.
        if (!word.isEmpty() && !words.contains(word))
            words.append(word);
    }
    // Longest first is the order filterKeywords() depends on; words of equal length keep the order
    // of the reply.
    std::stable_sort(words.begin(), words.end(), [](const QString &a, const QString &b) {
        return a.size() > b.size();
    });
    m_keywords = words;
}

void DataCenter::slot_batchRemoveUser_reply_finished(QJsonObject object)
{
    const QString error = PlatformRequest::failureText(object);
    if (!error.isEmpty()) {
        emit signal_request_failed(error);
        return;
    }
    const QJsonObject body = object.value("body").toObject();
    // The course, users and flag are taken from the reply's body, not remembered from the request,
    // so several changes may be under way at once.
    const int ciId = body.value("ciId").toInt();
    CourseEntry *course = courseEntry(ciId);
    if (!course)
        return;
    // Emits the added or removed signal first; the general change signal follows, once the member
    // list is final.
    applyMemberChange(ciId, *course, body);
    emit signal_courseMember_changed(ciId);
}

void DataCenter::applyMemberChange(int ciId, CourseEntry &course, const QJsonObject &body)
{
    const QStringList ids = body.value("uflIds").toString().split(QLatin1Char(','));
    const int flag = body.value("flag").toInt();
    if (flag == kTakeOut) {
        // remove_if() moves the members to keep to the front and erase() cuts off the rest:
        // members 7, 8, 9 with the ids "7,9" leave 8.
        course.members.erase(std::remove_if(course.members.begin(), course.members.end(),
                                            [&ids](const CourseMember &member) {
                                                return ids.contains(QString::number(member.uiId));
                                            }),
                             course.members.end());
        // From here on the course reference is not used again, which matters because a slot
        // connected to these signals may call removeCourse() and destroy the entry.
        emit signal_courseMember_removed(ciId);
        if (ids.contains(QString::number(g_nUserId)))
            emit signal_remove_from_course(ciId);
    } else if (flag == kPutIn) {
        // One role holds for all ids of the reply, since a request carries a single join type.
        const CourseRole role = roleFromJoinType(body.value("type").toInt());
        for (const QString &id : ids) {
            // An empty or broken id (as in "7,,9") names nobody; it never becomes member 0.
            bool isNumber = false;
            const int uiId = id.toInt(&isNumber);
            if (isNumber)
                course.members.append(CourseMember{uiId, role});
        }
        emit signal_courseMember_added(ciId);
    }
}

void DataCenter::slot_batchDeleteFriend_reply_finished(QJsonObject object)
{
    if (!PlatformRequest::failureText(object).isEmpty())
        return;
    // The request named a single friend, so the whole text converts to one number. The entry in
    // m_users stays, and the former friend's name can still be looked up.
    const int friendId = object.value("body").toObject().value("uflIds").toString().toInt();
    m_friendIds.removeOne(friendId);
    emit signal_friend_removed(friendId);
}
