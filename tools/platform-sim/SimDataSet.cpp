/*
 * Holds the simulated world as one JSON object, m_root, which load fills and the lookups search
 * from front to back. Qt's JSON values are copies, so each change takes an array out, alters the
 * copy and inserts it into m_root again; without that last step the change would be lost. Lookups
 * that find nothing return an empty object, and updates of a missing record return false. Read
 * marks and first logins are kept beside m_root, because they record what happened during the run
 * rather than seeded data.
 */
#include "SimDataSet.h"

#include <QRegularExpression>

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <functional>

// m_root is assigned only after all checks pass, so a failed load leaves the former data in place.
// `error` is written without a null check and must point to a string.
bool SimDataSet::load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // A document that failed to parse is null, so this one test catches broken syntax as well as a
    // top-level array.
    if (!document.isObject()) {
        *error = QStringLiteral("%1 is no JSON object: %2").arg(path, parseError.errorString());
        return false;
    }
    // Only "users" is required; other lists that are absent simply read as empty.
    if (!document.object().value("users").isArray()) {
        *error = QStringLiteral("%1 has no \"users\" array").arg(path);
        return false;
    }
    m_root = document.object();
    return true;
}

QJsonObject SimDataSet::findAccount(const QString &account) const
{
    // A user without a phone or nickname reads as empty text there, so an empty account would
    // otherwise match that user.
    if (account.isEmpty())
        return QJsonObject();
    for (const QJsonValue &value : m_root.value("users").toArray()) {
        const QJsonObject candidate = value.toObject();
        if (candidate.value("phone").toString() == account
            || candidate.value("nickName").toString() == account)
            return candidate;
    }
    return QJsonObject();
}

QJsonObject SimDataSet::user(int uiId) const
{
    for (const QJsonValue &value : m_root.value("users").toArray()) {
        if (value.toObject().value("uiId").toInt() == uiId)
            return value.toObject();
    }
    return QJsonObject();
}

int SimDataSet::addUser(QJsonObject user)
{
    QJsonArray users = m_root.value("users").toArray();
    // New ids start at 1001 even when the seed's ids are small: a highest id of 12 gives 1001, a
    // highest of 1007 gives 1008. A uiId already in the passed record is overwritten.
    int uiId = 1000;
    for (const QJsonValue &value : users)
        uiId = qMax(uiId, value.toObject().value("uiId").toInt());
    ++uiId;
    user.insert("uiId", uiId);
    users.append(user);
    m_root.insert("users", users);
    return uiId;
}

// Merges field by field: keys not named in `fields` keep their values.
bool SimDataSet::updateUser(int uiId, const QJsonObject &fields)
{
    QJsonArray users = m_root.value("users").toArray();
    for (int i = 0; i < users.size(); ++i) {
        QJsonObject user = users.at(i).toObject();
        if (user.value("uiId").toInt() != uiId)
            continue;
        const QJsonValue balanceBefore = user.value("blance");
        for (auto it = fields.begin(); it != fields.end(); ++it)
            user.insert(it.key(), it.value());
        users.replace(i, user);
        m_root.insert("users", users);
        // Called after the new record is in m_root, so the watcher can read the new balance
        // through user(). Writing the same balance again does not trigger it.
        if (m_balanceWatcher && user.value("blance") != balanceBefore)
            m_balanceWatcher(uiId);
        return true;
    }
    return false;
}

// The flag in the user record is cleared at once, so the next login is an ordinary one.
// m_firstLogins remembers the first login for requests that follow it, such as the course list,
// until that next login removes the entry.
bool SimDataSet::noteLogin(int uiId)
{
    const bool isFirst = user(uiId).value("newUser").toInt() == 1;
    if (isFirst) {
        m_firstLogins.insert(uiId);
        updateUser(uiId, QJsonObject{{"newUser", 0}});
    } else {
        m_firstLogins.remove(uiId);
    }
    return isFirst;
}

void SimDataSet::setServer(const QString &key, const QString &hostAndPort)
{
    // Starts from the existing object so that the other addresses survive; a seed without
    // "servers" gets a new one.
    QJsonObject servers = m_root.value("servers").toObject();
    servers.insert(key, hostAndPort);
    m_root.insert("servers", servers);
}

QJsonObject SimDataSet::course(int ciId) const
{
    for (const QJsonValue &value : courses()) {
        if (value.toObject().value("ciId").toInt() == ciId)
            return value.toObject();
    }
    return QJsonObject();
}

// The list is stored as given, and cjuIds are derived from its order. A caller must therefore keep
// existing members at their places, marking a removed one with isBlack rather than dropping the
// entry, and append new ones.
bool SimDataSet::setCourseMembers(int ciId, const QJsonArray &members)
{
    QJsonArray all = courses();
    for (int i = 0; i < all.size(); ++i) {
        QJsonObject course = all.at(i).toObject();
        if (course.value("ciId").toInt() != ciId)
            continue;
        course.insert("members", members);
        all.replace(i, course);
        m_root.insert("courses", all);
        return true;
    }
    return false;
}

int SimDataSet::addCourse(QJsonObject course)
{
    QJsonArray all = courses();
    // One above the highest id in use: courses 3 and 8 give 9, and the first course of an empty
    // list gets 1. Gaps are not filled.
    int ciId = 0;
    for (const QJsonValue &value : all)
        ciId = std::max(ciId, value.toObject().value("ciId").toInt());
    course.insert("ciId", ++ciId);
    all.append(course);
    m_root.insert("courses", all);
    return ciId;
}

// The merge is one level deep: a "members" or "lessons" array in `fields` replaces the whole
// stored array.
bool SimDataSet::updateCourse(int ciId, const QJsonObject &fields)
{
    QJsonArray all = courses();
    for (int i = 0; i < all.size(); ++i) {
        QJsonObject course = all.at(i).toObject();
        if (course.value("ciId").toInt() != ciId)
            continue;
        for (auto field = fields.begin(); field != fields.end(); ++field)
            course.insert(field.key(), field.value());
        all.replace(i, course);
        m_root.insert("courses", all);
        return true;
    }
    return false;
}

bool SimDataSet::removeCourse(int ciId)
{
    QJsonArray all = courses();
    for (int i = 0; i < all.size(); ++i) {
        if (all.at(i).toObject().value("ciId").toInt() != ciId)
            continue;
        all.removeAt(i);
        m_root.insert("courses", all);
        return true;
    }
    return false;
}

// Appends without looking for an existing pair, so callers should ask areFriends first;
// removeFriendship takes out one pair per call.
void SimDataSet::addFriendship(int uiId, int friendId)
{
    QJsonArray pairs = friendships();
    pairs.append(QJsonArray{uiId, friendId});
    m_root.insert("friends", pairs);
}

bool SimDataSet::removeFriendship(int uiId, int friendId)
{
    QJsonArray pairs = friendships();
    for (int i = 0; i < pairs.size(); ++i) {
        const QJsonArray ids = pairs.at(i).toArray();
        const int first = ids.at(0).toInt();
        const int second = ids.at(1).toInt();
        // A pair has no direction: the stored pair [3, 8] is found for users 3 and 8 as well as 8
        // and 3.
        if ((first == uiId && second == friendId) || (first == friendId && second == uiId)) {
            pairs.removeAt(i);
            m_root.insert("friends", pairs);
            return true;
        }
    }
    return false;
}

namespace {

QJsonObject newest(const QJsonArray &records, const std::function<bool(const QJsonObject &)> &wanted)
{
    QJsonObject best;
    for (const QJsonValue &value : records) {
        const QJsonObject record = value.toObject();
        // An empty `best` has empty text as its time, so the first wanted record always gets in.
        // With >=, the later entry wins when two share a second, which fits lists that grow at the
        // end.
        if (wanted(record) && record.value("createTime").toString() >= best.value("createTime").toString())
            best = record;
    }
    return best;
}

int count(const QJsonArray &records, const std::function<bool(const QJsonObject &)> &wanted)
{
    int matching = 0;
    for (const QJsonValue &value : records)
        matching += wanted(value.toObject()) ? 1 : 0;
    return matching;
}

} // namespace

QJsonObject SimDataSet::newestFriendMessage(int uiId, int friendId) const
{
    return newest(friendMessages(), [uiId, friendId](const QJsonObject &record) {
        const int from = record.value("uiId").toInt();
        const int to = record.value("reviceUiId").toInt();
        return (from == uiId && to == friendId) || (from == friendId && to == uiId);
    });
}

int SimDataSet::unreadFriendMessages(int receiverId, int senderId) const
{
    // The key names the reader first, then the partner, and must be built the same way in
    // markFriendChatRead. An empty mark means the reader has not marked this chat yet.
    const QString mark = m_readMarks.value(QStringLiteral("friend/%1/%2").arg(receiverId).arg(senderId));
    return count(friendMessages(), [this, receiverId, senderId, &mark](const QJsonObject &record) {
        return record.value("uiId").toInt() == senderId && record.value("reviceUiId").toInt() == receiverId
               && isUnread(record, mark);
    });
}

QJsonObject SimDataSet::newestCourseMessage(int ciId) const
{
    return newest(courseMessages(),
                  [ciId](const QJsonObject &record) { return record.value("ciId").toInt() == ciId; });
}

// The reader's own messages are left out, since one's own words are never unread.
int SimDataSet::unreadCourseMessages(int ciId, int readerId) const
{
    const QString mark = m_readMarks.value(QStringLiteral("course/%1/%2").arg(readerId).arg(ciId));
    return count(courseMessages(), [this, ciId, readerId, &mark](const QJsonObject &record) {
        return record.value("ciId").toInt() == ciId && record.value("uiId").toInt() != readerId
               && isUnread(record, mark);
    });
}

// Until a chat is marked read, the record's own flag decides; afterwards only the time does. With
// a mark at 10:00:00, a record of 10:00:00 is read and one of 10:00:01 is unread.
bool SimDataSet::isUnread(const QJsonObject &record, const QString &readMark) const
{
    // createTime is "yyyy-MM-dd hh:mm:ss": text order is time order.
    return readMark.isEmpty() ? record.value("unread").toBool() : record.value("createTime").toString() > readMark;
}

void SimDataSet::appendTo(const char *list, const QJsonObject &record)
{
    QJsonArray records = m_root.value(QLatin1String(list)).toArray();
    QJsonObject unread = record;
    // Needed for readers without a mark, for whom isUnread looks only at this flag.
    unread.insert("unread", true);
    records.append(unread);
    m_root.insert(QLatin1String(list), records);
}

void SimDataSet::addFriendMessage(const QJsonObject &record)
{
    appendTo("friendMessages", record);
}

void SimDataSet::addCourseMessage(const QJsonObject &record)
{
    appendTo("courseMessages", record);
}

void SimDataSet::removeMessage(const QString &uuid)
{
    // The uuid does not tell which kind of chat the record belongs to, so both lists are searched.
    for (const char *list : {"friendMessages", "courseMessages"}) {
        QJsonArray records = m_root.value(QLatin1String(list)).toArray();
        // Runs backwards because removeAt shifts the later entries down; a forward loop would skip
        // the one after each removal.
        for (int i = records.size() - 1; i >= 0; --i) {
            if (records.at(i).toObject().value("uuid").toString() == uuid)
                records.removeAt(i);
        }
        m_root.insert(QLatin1String(list), records);
    }
}

void SimDataSet::markFriendChatRead(int uiId, int friendId, const QString &time)
{
    m_readMarks.insert(QStringLiteral("friend/%1/%2").arg(uiId).arg(friendId), time);
}

void SimDataSet::markCourseChatRead(int uiId, int ciId, const QString &time)
{
    m_readMarks.insert(QStringLiteral("course/%1/%2").arg(uiId).arg(ciId), time);
}

QJsonObject SimDataSet::organization(int uiId) const
{
    for (const QJsonValue &value : m_root.value("organizations").toArray()) {
        if (value.toObject().value("uiId").toInt() == uiId)
            return value.toObject();
    }
    return QJsonObject();
}

bool SimDataSet::areFriends(int uiId, int otherId) const
{
    for (const QJsonValue &pair : friendships()) {
        const QJsonArray ids = pair.toArray();
        const int first = ids.at(0).toInt();
        const int second = ids.at(1).toInt();
        if ((first == uiId && second == otherId) || (first == otherId && second == uiId))
            return true;
    }
    return false;
}

bool SimDataSet::isPhoneNumber(const QString &text)
{
    // Static, so the expression is built once and reused by later calls.
    static const QRegularExpression pattern(QStringLiteral("^1[0-9]{10}$"));
    return pattern.match(text).hasMatch();
}

QJsonObject SimDataSet::pageOf(const QJsonArray &matching, const QJsonObject &params)
{
    // Missing, non-numeric or negative values become 1, so a request without "rows" gets pages of
    // a single row.
    const int page = std::max(1, params.value("page").toString().toInt());
    const int rowsPerPage = std::max(1, params.value("rows").toString().toInt());
    QJsonArray rows;
    // Computed in 64 bits because a large page times a large row count would overflow an int. For
    // page 3 with 20 rows, first is 40; of 45 matches, indexes 40 to 44 are returned. A page past
    // the end has no rows.
    const qint64 first = qint64(page - 1) * rowsPerPage;
    for (qint64 i = first; i < matching.size() && i < first + rowsPerPage; ++i)
        rows.append(matching.at(static_cast<int>(i)));
    // Rounds up: 45 matches at 20 per page give 64 / 20 = 3 pages, while no matches give 0.
    const int totalPages = (matching.size() + rowsPerPage - 1) / rowsPerPage;
    return QJsonObject{{"rows", rows}, {"totalPages", totalPages}};
}

// Both boundary days count as running: a course from the 1st to the 10th still gives 2 on the 10th
// and 3 from the 11th.
int SimDataSet::courseProgress(const QJsonObject &course, const QDate &today)
{
    const QString format = QStringLiteral("yyyy-MM-dd");
    if (today < QDate::fromString(course.value("beginDate").toString(), format))
        return 1;
    return today > QDate::fromString(course.value("endDate").toString(), format) ? 3 : 2;
}
