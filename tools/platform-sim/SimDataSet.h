#pragma once

#include <QJsonArray>
#include <QDate>
#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>

#include <functional>

// The seeded world of the platform simulator, read from a JSON file (seed.json beside
// the simulator's sources): users with their passwords, courses with members and
// lessons, friendships, the SMS code every phone receives, the sensitive words, and the
// server addresses a login reply hands out. Friendships and course members change as
// the simulated users change them; the file is never written.
class SimDataSet
{
public:
    // False, with a reason in `error`, when the file cannot be read or is not a seed.
    bool load(const QString &path, QString *error);

    // The user whose phone or nickname is `account`; empty when none.
    QJsonObject findAccount(const QString &account) const;
    QJsonObject user(int uiId) const;
    QJsonArray users() const { return m_root.value("users").toArray(); }
    // Adds an account with the next free uiId, which it returns.
    int addUser(QJsonObject user);
    // Overwrites the given fields of an account; false when there is no such account.
    bool updateUser(int uiId, const QJsonObject &fields);
    // Called with the account whenever its balance ("blance") changes, from whatever
    // service changed it.
    void setBalanceWatcher(std::function<void(int uiId)> watcher) { m_balanceWatcher = std::move(watcher); }
    // A login of the account: true when it is its first one ("newUser" 1 until then).
    // The account stays in its first login until it logs in again.
    bool noteLogin(int uiId);
    bool isInFirstLogin(int uiId) const { return m_firstLogins.contains(uiId); }
    QJsonArray courses() const { return m_root.value("courses").toArray(); }
    QJsonArray friendships() const { return m_root.value("friends").toArray(); }
    QJsonObject servers() const { return m_root.value("servers").toObject(); }
    QString smsCode() const { return m_root.value("smsCode").toString(); }

    // Overrides a server address of the login reply ("chat_server", "file_server", ...),
    // for fakes started beside the platform.
    void setServer(const QString &key, const QString &hostAndPort);

    // The platform's sensitive words.
    QJsonArray keywords() const { return m_root.value("keywords").toArray(); }
    QJsonObject course(int ciId) const;
    // Replaces a course's member list ({"uiId", "cjuType"} objects, with "isShutup" 1 for
    // a member forbidden to speak and "awardTotal" for the trophies held); false when
    // there is no such course.
    bool setCourseMembers(int ciId, const QJsonArray &members);
    // Adds a course with the next free ciId, which it returns.
    int addCourse(QJsonObject course);
    // Overwrites the given fields of a course; false when there is no such course.
    bool updateCourse(int ciId, const QJsonObject &fields);
    // Takes a course out of every list; false when there is no such course.
    bool removeCourse(int ciId);
    // Chat records as the platform stores them ("friendMessages": uiId, reviceUiId,
    // ucrContent, ucrType, createTime, uuid; "courseMessages": ciId, uiId, ccrContent,
    // ccrType, createTime, uuid); a record with "unread": true is not yet read by its
    // receivers.
    QJsonArray friendMessages() const { return m_root.value("friendMessages").toArray(); }
    QJsonArray courseMessages() const { return m_root.value("courseMessages").toArray(); }
    // A record kept from now on, not yet read by its receivers.
    void addFriendMessage(const QJsonObject &record);
    void addCourseMessage(const QJsonObject &record);
    // Takes the record with the uuid out, wherever it is.
    void removeMessage(const QString &uuid);
    // The user read the chat up to `time` ("yyyy-MM-dd hh:mm:ss"): from then on only the
    // chat's later records of others count as unread, whatever the seed marked.
    void markFriendChatRead(int uiId, int friendId, const QString &time);
    void markCourseChatRead(int uiId, int ciId, const QString &time);
    // The newest record between the two users; empty when they never chatted.
    QJsonObject newestFriendMessage(int uiId, int friendId) const;
    int unreadFriendMessages(int receiverId, int senderId) const;
    QJsonObject newestCourseMessage(int ciId) const;
    int unreadCourseMessages(int ciId, int readerId) const;
    // The online school of a user ("organizations", by "uiId"); empty when none.
    QJsonObject organization(int uiId) const;
    bool areFriends(int uiId, int otherId) const;
    // The cloud disk's seeded "files", "grants", "orders" and "transforms".
    QJsonObject cloudDisk() const { return m_root.value("cloudDisk").toObject(); }

    // A mainland mobile number: "1" and ten more digits.
    static bool isPhoneNumber(const QString &text);
    // How far a course has come on `today` (`courseDoitStatus`): 1 before its begin date,
    // 3 after its end date, 2 in between.
    static int courseProgress(const QJsonObject &course, const QDate &today);

    // One page of `matching` as a reply body ("rows" and "totalPages"), by the request's
    // "page" (from 1) and "rows".
    static QJsonObject pageOf(const QJsonArray &matching, const QJsonObject &params);

    // The message centre's notices as seeded ("notices"), newest first.
    QJsonArray notices() const { return m_root.value("notices").toArray(); }
    // Makes the two users friends.
    void addFriendship(int uiId, int friendId);
    // Ends the friendship of the two users; false when they were no friends.
    bool removeFriendship(int uiId, int friendId);

private:
    bool isUnread(const QJsonObject &record, const QString &readMark) const;
    void appendTo(const char *list, const QJsonObject &record);

    QJsonObject m_root;
    std::function<void(int uiId)> m_balanceWatcher;
    QSet<int> m_firstLogins;
    QHash<QString, QString> m_readMarks;   // "friend/<uiId>/<friendId>", "course/<uiId>/<ciId>" -> time
};
