#pragma once

#include <QJsonObject>
#include <QString>

// How far a course has come (`courseDoitStatus`).
enum CourseProgress
{
    CourseNotStarted = 1,
    CourseInProgress = 2,
    CourseEnded = 3,
    CourseExpired = 4,
};

// A course of the user's own lists and calendar, filled from one row of
// course/queryMyCourseList; a plain value copied between the pages, their rows and the
// edit dialog. Numbers come as JSON numbers or decimal texts; anything else reads 0.
struct CourseRecord
{
    int ciId = 0;
    int tiId = 0;                 // the course's teacher
    int cjuType = 0;              // the user's join type in the course
    QString ciName;
    QString nickName;             // the teacher
    QString ciBeginTime;          // the calendar keeps "yyyy-MM-dd" only
    QString ciEndTime;
    QString ciCoverImg;           // stored path on the upload server
    int courseDoitStatus = 0;     // CourseProgress
    int ccId = -1;                // check-in setting; below 0: the course has none
    int isCheck = 0;              // non-zero: checked in today
    int isInClass = 0;            // 1 while a class runs
    double ciPrice = 0;           // yuan
    double branchPrice = 0;       // yuan, the side live stream
    int niId = 0;
    int ciFrom = 0;
    int studentTotal = 0;
    QString ciTags;
    QString assistId;             // assistant ids separated by ","

    // A row of the my-course list: every field but `assistId`, the times as sent.
    static CourseRecord fromListRow(const QJsonObject &row);
    // A row of the calendar's day list: the ids, texts and states and `assistId`, the two
    // times cut to their date.
    static CourseRecord fromDayRow(const QJsonObject &row);

    // A row's `ccId`: -1 for JSON null, 0 when the key is missing, else its number.
    static int checkInIdOf(const QJsonObject &row);
};
