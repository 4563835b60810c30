#pragma once

#include <QDate>
#include <QString>

struct CourseInfo;
struct CourseRecord;

// Which actions a course widget offers, by the user's relation to the course. Pure; the
// card, the search row and the my-course row show what these say.
namespace CourseLooks {

// The buttons of a course found by a search.
enum class Look
{
    Joined,    // "进入教室" and "进入答疑"
    Open,      // "购买" and "申请加入"
    Pending,   // "购买" and a disabled "申请中"
    AsForm,    // every button as the form shows it
};

// Only a price of exactly 0 is free.
bool isFree(double price);
// `userId` is one of the comma-separated assistant ids (whole ids only: 34 is not in
// "12,345").
bool isAssistant(const QString &assistIds, int userId);

// A row of the course search page: a free course the user is not in counts as joined,
// since the page enrols the user in it.
Look searchRow(const CourseInfo &course, int userId);
// A course card of the home window's search: students, assistants and the teacher see
// the member buttons, anyone else buy and apply.
Look card(const CourseInfo &course);

// The teacher's edit and delete buttons of a my-course row.
bool canEditOrDelete(const CourseRecord &course, const QDate &today);
// The end date ("yyyy-MM-dd" and anything after a blank) is today or later; a date that
// cannot be read has passed.
bool isNotExpired(const QString &dateTime, const QDate &today);

// The badge over a course's cover: in progress while a class runs, else by progress;
// empty for a progress without a picture (the badge then stays as it is).
QString badgePicture(int isInClass, int courseDoitStatus);
QString badgeStyleSheet(const QString &picture);
// "2026.12.01-2027.01.31" of the two dates (any time after a blank left out).
QString dottedDates(const QString &begin, const QString &end);

} // namespace CourseLooks
