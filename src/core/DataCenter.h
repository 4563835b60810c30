#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <functional>

// One user as the windows have met them. The detail fields mean something only once
// detailLoaded is true; cloudNum is -1 until the count arrived.
struct UserInfo
{
    QString nickName;
    QString headImg;
    QString phone;
    bool detailLoaded = false;
    int sex = 0;
    QString birthday;        // "yyyy-MM-dd"
    int age = 0;
    QString area;
    QString city;
    QString shortDesc;       // the user's signature line
    int cloudNum = -1;
};

// A course member's role, as the course join type gives it.
enum class CourseRole : int { Teacher = 0, Assistant = 1, Student = 2, None = 3 };

struct CourseMember
{
    int uiId = 0;
    CourseRole role = CourseRole::None;
};

struct CourseEntry
{
    QString ciName;
    QString ciCoverImg;      // poster path
    int tiId = 0;            // the teacher
    QString nickName;        // the teacher's nickname
    bool membersLoaded = false;
    QList<CourseMember> members;
};

// The process-wide cache of the logged-in session: users met, friends, the user's
// courses with their members, the courses taught and assisted, the platform's sensitive
// words and pictures by URL. It also runs the requests that fill or change these and
// reports them by signals. GUI thread only; made by the first instance() call and never
// deleted. Pointers and references it hands out stay valid until that entry or list is
// replaced or removed (user entries never are).
class DataCenter : public QObject
{
    Q_OBJECT
public:
    static DataCenter *instance();

    // Users.
    UserInfo *userInfo(int uiId);
    QString userName(int uiId) const;
    // Replaces the whole entry: details and cloud count are unknown again.
    void setUserInfo(int uiId, const QString &nickName, const QString &headImg,
                     const QString &phone);

    // Friends, in the order added.
    void addFriend(int uiId, const QString &nickName, const QString &headImg,
                   const QString &phone);
    // Empties the friend list when the instance exists; never makes one.
    static void clearFriends();
    QList<int> &friendIds();
    bool isFriend(int uiId) const;

    // Courses, in the order added. A course added after its members arrived takes them.
    void addCourse(int ciId, const QString &ciName, const QString &ciCoverImg, int tiId,
                   const QString &nickName);
    bool updateCourse(int ciId, const QString &ciName, const QString &ciCoverImg, int tiId,
                      const QString &nickName);
    void removeCourse(int ciId);
    CourseEntry *courseEntry(int ciId);
    QString courseName(int ciId) const;
    QList<int> &courseIdList();
    // The members of a course as the platform listed them. Those of a course not cached
    // yet wait for its addCourse; a negative id (a reply without rows) is ignored.
    void setCourseMembers(int ciId, const QList<CourseMember> &members);
    QList<CourseMember> courseMembers(int ciId) const;
    CourseRole memberRole(int ciId, int uiId) const;
    bool isCourseMember(int uiId, int ciId) const;
    // cjuType 1 → student, 3 → teacher, 4 → assistant, anything else → none.
    static CourseRole roleFromJoinType(int cjuType);
    QList<int> &teachingCourseIds();
    QList<int> &assistCourseIds();
    void setTeachingCourseIds(const QList<int> &ids);
    void setAssistCourseIds(const QList<int> &ids);

    // Pictures by URL, kept for the whole run.
    void cacheImage(const QString &url, const QPixmap &picture);
    bool hasImage(const QString &url) const;
    QPixmap image(const QString &url) const;

    // Sensitive words: false when the text contains one (an empty text passes).
    bool checkKeywords(const QString &text) const;
    // Every occurrence of a word becomes as many "*" as it has characters; longer words
    // are taken first, so a word inside a longer one never leaves part of the longer.
    QString filterKeywords(const QString &text) const;

    // Requests; each reports through the slot and signal of the same name.
    void queryUserInfo(int uiId, const QString &apiHost);
    void queryCloudNum(int uiId, const QString &apiHost);
    void queryKeywords();
    // flag "1" takes the users of uflIds (ids joined by ",") out of the course, "2" puts
    // them in with the join type `type`; tiId is the acting user.
    void batchRemoveUser(int ciId, const QString &uflIds, int tiId, const QString &type,
                         const QString &flag);
    void batchDeleteFriend(int friendId);

signals:
    void signal_queryDetailUserInfo_finished(bool result, QString errMsg);
    void signal_queryGrantNumber_finished(bool result, QString errMsg);
    void signal_courseMember_changed(int ciId);
    // A cached course has its members for the first time (setCourseMembers, or addCourse
    // taking the members that came first).
    void signal_courseMembers_loaded(int ciId);
    void signal_courseMember_added(int ciId);
    void signal_courseMember_removed(int ciId);
    void signal_friend_removed(int friendId);
    void signal_remove_from_course(int ciId);
    // A member change failed: the text to show ("网络异常，请求失败！" or the platform's
    // `msg`). The home window shows it while it lives.
    void signal_request_failed(QString text);

private slots:
    void slot_getUserInfoById_reply_finished(QJsonObject object);
    void slot_queryCloudNum_reply_finished(QJsonObject object);
    void slot_getKeywordsInfo_reply_finished(QJsonObject object);
    void slot_batchRemoveUser_reply_finished(QJsonObject object);
    void slot_batchDeleteFriend_reply_finished(QJsonObject object);

private:
    DataCenter() = default;

    using UserFill = std::function<void(UserInfo &, const QJsonObject &body)>;
    // Fills the cached user that the reply's body names; the error text, or empty.
    QString applyUserReply(const QJsonObject &reply, const UserFill &fill);
    void applyMemberChange(int ciId, CourseEntry &course, const QJsonObject &body);

    QMap<int, UserInfo> m_users;
    QMap<int, CourseEntry> m_courses;
    QHash<QString, QPixmap> m_images;
    QList<int> m_teachingCourseIds;
    QList<int> m_assistCourseIds;
    QList<int> m_friendIds;
    QList<int> m_courseIdList;
    QMap<int, QList<CourseMember>> m_earlyMembers;   // of courses not cached yet
    QStringList m_keywords;   // unique, never empty, longest first
};
