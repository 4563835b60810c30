#pragma once

#include <QJsonObject>
#include <QString>

// One notice of the message centre as a row reads it from the platform's notice list.
// Numbers are JSON numbers (a missing or textual one reads as 0), texts JSON strings (a
// missing one reads as empty); fields a notice type does not carry stay -1.
struct NoticeRecord
{
    // `sunType`; 8 is a freeze notice, which has a row of its own.
    enum Type : int {
        General = 1,
        FriendApplication = 2,
        CourseApplication = 3,
        CourseAnswer = 4,
        CourseJoined = 5,
        FriendMade = 6,
        Lesson = 7,
        Freeze = 8
    };
    // `applyStatus`, `cajStatus`.
    enum Status : int { Waiting = 1, Agreed = 2, Refused = 3 };

    int type = -1;
    int friendApplyId = -1;     // `safId`; for type 6 the friend's user id
    int targetUserId = -1;      // `safUiId`: the user a friend application went to
    int friendApplyStatus = -1;
    int applicantId = -1;       // `applyUiId`
    int courseApplyId = -1;     // `cajId`
    int courseApplyStatus = -1;
    int courseId = -1;          // `applyCiId`, `ciId` or `cajId`, by type
    int noticeId = -1;          // `sunId`
    QString text;               // `sunContent`
    QString dateText;           // `createTime` up to its first blank
    // Filling the row tells the home window of a course to list among its Q&A courses.
    bool addsAnswerCourse = false;

    static NoticeRecord fromJson(const QJsonObject &notice);
    // The date part of a `createTime`: the text before its first blank, or all of it.
    static QString dateOf(const QString &createTime);
    // The freeze record a freeze notice carries as JSON text in `sunContent`; an empty
    // object when the text is no JSON object.
    static QJsonObject freezeRecordOf(const QString &sunContent);

    // The status code that decides the row's status text (-1: none shown).
    int shownStatus() const;
    // The other party of a friend application: the applicant when the application went
    // to `userId`, else the user it went to.
    int otherParty(int userId) const;
};
