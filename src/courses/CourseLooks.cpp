/*
 * Decides from plain course values what a course widget offers and how its badge and dates read.
 * searchRow and card both map join type and application state to a Look, but by different rules,
 * so a change to one does not carry over to the other. The results depend only on the arguments;
 * today's date is passed in as well.
 */
#include "courses/CourseLooks.h"

#include "core/CourseInfo.h"
#include "courses/CourseRecord.h"
#include "core/CourseJoinType.h"

#include <QStringList>

namespace CourseLooks {

namespace {

constexpr int kNoRelation = 0;
constexpr int kOtherStudent = 5;
constexpr int kNoApplication = 0;
constexpr int kPendingApplication = 1;

} // namespace

bool isFree(double price)
{
    return price == 0;
}

bool isAssistant(const QString &assistIds, int userId)
{
    // Ids are compared as whole texts without trimming, so "12, 34" would not match 34; an empty
    // list matches nobody.
    return assistIds.split(',').contains(QString::number(userId));
}

Look searchRow(const CourseInfo &course, int userId)
{
    // Tested before the application state, so a free course with a pending application is Joined,
    // not Pending.
    if (isFree(course.ciPrice) && course.cjuType == kNoRelation)
        return Look::Joined;
    if (course.cjuType == CourseJoinType::Student || course.cjuType == CourseJoinType::Teacher || isAssistant(course.assistId, userId)
        || course.cjuType == CourseJoinType::Assistant)
        return Look::Joined;
    if (course.cjuType == kNoRelation && course.cajStatus == kPendingApplication)
        return Look::Pending;
    if (course.cjuType == kNoRelation && course.cajStatus == kNoApplication)
        return Look::Open;
    // Left for the remaining pairs, such as join type 0 with application state 2, or join type 5
    // for a user who is not in assistId.
    return Look::AsForm;
}

Look card(const CourseInfo &course)
{
    switch (course.cjuType) {
    case CourseJoinType::Student:
    case CourseJoinType::Teacher:
    case CourseJoinType::Assistant:
    case kOtherStudent:
        return Look::Joined;
    case kNoRelation:
        // Here any state but pending is Open, and neither the price nor assistId counts.
        return course.cajStatus == kPendingApplication ? Look::Pending : Look::Open;
    default:
        return Look::AsForm;
    }
}

bool canEditOrDelete(const CourseRecord &course, const QDate &today)
{
    if (course.courseDoitStatus == CourseEnded)
        return true;
    // A running course with students is theirs too; one without, or past its end, is not.
    return !(isNotExpired(course.ciEndTime, today) && course.studentTotal != 0);
}

bool isNotExpired(const QString &dateTime, const QDate &today)
{
    const QStringList parts = dateTime.section(' ', 0, 0).split('-');
    // An empty text splits into one part and ends here.
    if (parts.size() < 3)
        return false;
    const int year = parts.at(0).toInt();
    const int month = parts.at(1).toInt();
    const int day = parts.at(2).toInt();
    // The first differing part decides: with today 2026-12-15, an end of 2027-01-02 is settled by
    // the year, though its month and day are smaller.
    if (year != today.year())
        return year > today.year();
    if (month != today.month())
        return month > today.month();
    return day >= today.day();
}

QString badgePicture(int isInClass, int courseDoitStatus)
{
    // A running class overrides the stored progress, even an ended one.
    const int progress = isInClass == 1 ? CourseInProgress : courseDoitStatus;
    switch (progress) {
    case CourseNotStarted: return QStringLiteral(":/res/home_page/classNotStarted.png");
    case CourseInProgress: return QStringLiteral(":/res/home_page/progressing.png");
    case CourseEnded: return QStringLiteral(":/res/home_page/classHasEnded.png");
    case CourseExpired: return QStringLiteral(":/res/home_page/classExpired.png");
    default: return QString();
    }
}

QString badgeStyleSheet(const QString &picture)
{
    return QStringLiteral("QWidget\n{\nborder-image:url(") + picture + QStringLiteral(");\nbackground:transparent ;\n}");
}

QString dottedDates(const QString &begin, const QString &end)
{
    // The replacement works on the temporary that section() returns, so the caller's text stays
    // unchanged.
    const auto dotted = [](const QString &dateTime) { return dateTime.section(' ', 0, 0).replace('-', '.'); };
    return QStringLiteral("%1-%2").arg(dotted(begin), dotted(end));
}

} // namespace CourseLooks
