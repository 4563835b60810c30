#pragma once

#include <QJsonArray>
#include <QDate>
#include <QJsonObject>
#include <QString>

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
    QJsonObject m_root;
};
