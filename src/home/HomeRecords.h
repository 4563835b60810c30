#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// The platform's rows of the home window's lists as values: what a friend row and a
// course row show, chat record times, and which rows a list takes in which order. Pure;
// a missing key reads as 0, an empty text or an invalid time.
namespace HomeRecords {

// One element of the friend list (aas user/queryFriendList).
struct FriendRow
{
    int friendId = 0;          // uflUiId
    QString name;              // friendName
    QString headImg;           // friendHeadimg
    QString phone;             // friendPhone
    int unread = 0;            // noreadTotal
    QDateTime lastReadTime;    // lastReadTime
    int lastType = 0;          // lastSendType, a ChatMessageType
    QString lastContent;       // lastContent
    QString option;            // the classroom card's "option" when the last message is one
};
FriendRow friendRow(const QJsonObject &record);

// One element of the answer courses (rms course/queryMyCourseAnswerList), or the body of
// one course (findCourseinfoById).
struct CourseRow
{
    int ciId = 0;
    QString ciCoverImg;
    QString ciName;
    QString nickName;          // the teacher
    int unread = 0;            // unReadNum
    QDateTime lastSendTime;
};
CourseRow courseRow(const QJsonObject &course);

// The "option" of a classroom card's content ("start" or "stop"); empty when the
// content is no JSON object.
QString cardOption(const QString &content);

// The `createTime` of a chat record.
QDateTime recordTime(const QJsonObject &record);

// The rows in their order, except that the first row of course ciId comes first and
// further rows of that course are left out.
QList<QJsonObject> newCourseFirst(const QJsonArray &rows, int ciId);

// A course search result gets a card unless the user applied to it as a student
// (cjuType 2) or it is of type 3.
bool isListedInCourseSearch(const QJsonObject &row);

} // namespace HomeRecords
