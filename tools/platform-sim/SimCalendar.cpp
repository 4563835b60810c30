/*
 * Spreads lesson days over the current month once, at construction, and answers the calendar,
 * course list and check-in requests from them. The two list requests walk the data set's courses,
 * skip those the user has no part in, and filter by lesson day. Check-ins made here are added to
 * the seed's counts when read and are not written back, as the data set is held const. The day is
 * fixed at construction, so a run past midnight keeps its lesson days and its record of who has
 * checked in.
 */
#include "SimCalendar.h"

#include "SimCourses.h"
#include "SimDataSet.h"

#include "FakePlatform/FakePlatform.h"

#include <QJsonArray>
#include <QStringList>

#include <algorithm>

namespace {

// Roles as a member's `cjuType` holds them: 3 and 4 put a course's days among the taught ones, 1
// and 5 are counted as students. A joinType() of 0 means the user is not in the course.
constexpr int kTeacherJoinType = 3;
constexpr int kAssistantJoinType = 4;
constexpr int kCourseType = 1;
constexpr int kStudentJoinType = 1;
constexpr int kOtherStudentJoinType = 5;
// The my-course list's `type`: the courses the user teaches, or those of other teachers.
constexpr int kTaughtFilter = 1;
constexpr int kAttendedFilter = 2;
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// Lesson days of the n-th course, as offsets from the day the simulator started: every
// course has one that day, the rest apart, so some days are one course's only.
const QList<QList<int>> kLessonOffsets = {
    {0, -7, 7, -14, 14, 3}, {0, 2, -5, 9}, {0, 1, -6, 8, 12}, {0, 4, -6, 10, -2}};

// "2024-3-01" or "2024-03-01".
QDate parseDate(const QString &text)
{
    // A time after a space is dropped, and leading zeros do not matter. Text without exactly three
    // parts, or a day that does not exist such as 2024-2-30, gives an invalid date, which the
    // callers test for.
    const QStringList parts = text.section(' ', 0, 0).split('-');
    return parts.size() == 3 ? QDate(parts[0].toInt(), parts[1].toInt(), parts[2].toInt()) : QDate();
}

// The slash keeps pairs apart: user 1 with 23 gives "1/23", user 12 with 3 gives "12/3".
QString clockKey(int uiId, int ccId)
{
    return QStringLiteral("%1/%2").arg(uiId).arg(ccId);
}

} // namespace

SimCalendar::SimCalendar(const SimDataSet &data, QDate today)
    : m_data(data), m_today(today)
{
    const QDate first(today.year(), today.month(), 1);
    // The position in the list, not the ciId, picks the offsets, and they repeat: a fifth course
    // gets those of the first.
    int index = 0;
    for (const QJsonValue &value : m_data.courses()) {
        QList<QDate> days;
        for (int offset : kLessonOffsets.at(index++ % kLessonOffsets.size())) {
            // Kept inside the month: an offset past its end comes round from its start.
            const int day = ((today.day() - 1 + offset) % today.daysInMonth() + today.daysInMonth()) % today.daysInMonth();
            // `day` counts from 0. On the 5th of a 30-day month, offset -7 gives 4 - 7 = -3; %
            // keeps the minus sign, so 30 is added to reach 27, which is the 28th.
            days.append(first.addDays(day));
        }
        // Days that came round are out of order until sorted. Two offsets can meet on one day, as
        // 14 and -14 do in a month of 28 days, and the list then holds it twice.
        std::sort(days.begin(), days.end());
        m_lessonDays.insert(value.toObject().value("ciId").toInt(), days);
    }
}

void SimCalendar::install(FakePlatform &platform)
{
    // The handlers capture this object, so it must live as long as the platform may call them.
    platform.addRoute("rms", "course", "queryDateList",
                      [this](const QJsonObject &params) { return queryDateList(params); });
    platform.addRoute("rms", "course", "queryMyCourseList",
                      [this](const QJsonObject &params) { return queryMyCourseList(params); });
    platform.addRoute("rms", "courseCheckin", "queryClockRecord",
                      [this](const QJsonObject &params) { return queryClockRecord(params); });
    platform.addRoute("rms", "courseCheckin", "userClock",
                      [this](const QJsonObject &params) { return userClock(params); });
}

QJsonObject SimCalendar::queryDateList(const QJsonObject &params) const
{
    const int uiId = params.value("uiId").toString().toInt();
    const QDate begin = parseDate(params.value("beginDate").toString());
    const QDate end = parseDate(params.value("endDate").toString());
    // Both ends are required here, while queryMyCourseList() leaves the side of a missing date
    // open.
    if (!begin.isValid() || !end.isValid())
        return FakePlatform::errorReply(QStringLiteral("日期格式错误"));
    QStringList taught;
    QStringList attended;
    for (const QJsonValue &value : m_data.courses()) {
        const QJsonObject course = value.toObject();
        const int type = SimCourses::joinType(course, uiId);
        if (type == 0)
            continue;
        // A reference, so the days go straight into one of the two lists. A day can stand in both
        // when the user teaches one course and attends another on it; contains() only prevents
        // repeats within a list.
        QStringList &days = type == kTeacherJoinType || type == kAssistantJoinType ? taught : attended;
        for (const QDate &day : lessonDays(course.value("ciId").toInt())) {
            if (day >= begin && day <= end && !days.contains(day.toString(kDateFormat)))
                days << day.toString(kDateFormat);
        }
    }
    return FakePlatform::okReply(QJsonObject{{"stuDateSet", QJsonArray::fromStringList(attended)},
                                             {"teacherDateSet", QJsonArray::fromStringList(taught)}});
}

QJsonObject SimCalendar::queryMyCourseList(const QJsonObject &params) const
{
    const int uiId = params.value("uiId").toString().toInt();
    const QDate begin = parseDate(params.value("cpiBeginDate").toString());
    const QDate end = parseDate(params.value("cpiEndDate").toString());
    // Without `cjuType` the list is empty and every role passes; "3,4" keeps courses where the
    // user has either role.
    const QStringList wantedTypes = params.value("cjuType").toString().split(',', Qt::SkipEmptyParts);
    // The my-course list asks without days, and filters by who teaches and by progress.
    const bool isForDays = begin.isValid() || end.isValid();
    const int teaching = params.value("type").toString().toInt();
    const int progress = params.value("status").toString().toInt();
    QJsonArray matching;
    for (const QJsonValue &value : m_data.courses()) {
        const QJsonObject course = value.toObject();
        const int type = SimCourses::joinType(course, uiId);
        if (type == 0 || (!wantedTypes.isEmpty() && !wantedTypes.contains(QString::number(type))))
            continue;
        // Taught here means being the course's `tiId`, so an assistant's course falls under
        // another's, although queryDateList() counts its days as taught. A `type` other than 1 or
        // 2 filters nothing.
        const bool isTaught = course.value("tiId").toInt() == uiId;
        if ((teaching == kTaughtFilter && !isTaught) || (teaching == kAttendedFilter && isTaught))
            continue;
        // A missing `status` reads as 0, which lets every progress through.
        if (progress != 0 && SimDataSet::courseProgress(course, m_today) != progress)
            continue;
        const QList<QDate> days = lessonDays(course.value("ciId").toInt());
        // An invalid date leaves its side open: with only a begin date, any lesson on or after it
        // matches.
        const bool hasLesson = std::any_of(days.begin(), days.end(), [&](const QDate &day) {
            return (!begin.isValid() || day >= begin) && (!end.isValid() || day <= end);
        });
        if (hasLesson || !isForDays)
            matching.append(dayRow(course, uiId));
    }
    // Paging comes last, so that pages are cut from courses that passed the filters.
    return FakePlatform::okReply(SimDataSet::pageOf(matching, params));
}

QJsonObject SimCalendar::dayRow(const QJsonObject &course, int uiId) const
{
    QJsonObject row = SimCourses(m_data).courseRow(course);
    const int type = SimCourses::joinType(course, uiId);
    int students = 0;
    for (const QJsonValue &member : course.value("members").toArray()) {
        const int memberType = member.toObject().value("cjuType").toInt();
        students += memberType == kStudentJoinType || memberType == kOtherStudentJoinType ? 1 : 0;
    }
    const QJsonObject checkIn = course.value("checkIn").toObject();
    // The -1 marks a course without check-in: `ccId` becomes null below, and `isCheck` stays 0
    // because userClock() records no id below 1.
    const int ccId = checkIn.value("ccId").toInt(-1);
    row.insert("cjuType", type);
    row.insert("ciType", kCourseType);
    row.insert("assistId", SimCourses::assistantIds(course));
    row.insert("studentTotal", students);
    row.insert("branchPrice", course.value("branchPrice").toString("0"));
    row.insert("niId", course.value("niId").toInt());
    row.insert("ciFrom", course.value("ciFrom").toInt(2));
    row.insert("ciTags", course.value("ciTags").toString());
    row.insert("ccId", ccId > 0 ? QJsonValue(ccId) : QJsonValue(QJsonValue::Null));
    row.insert("isCheck", m_clockedToday.contains(clockKey(uiId, ccId)) ? 1 : 0);
    row.insert("isInClass", 0);
    row.insert("courseDoitStatus", SimDataSet::courseProgress(course, m_today));
    return row;
}

QJsonObject SimCalendar::courseOfCheckIn(int ccId) const
{
    for (const QJsonValue &value : m_data.courses()) {
        // A course without `checkIn` reads as 0, as does a missing request parameter; without the
        // test for ccId > 0 the two would match.
        if (ccId > 0 && value.toObject().value("checkIn").toObject().value("ccId").toInt() == ccId)
            return value.toObject();
    }
    return QJsonObject();
}

// Adds the seed's count, kept under the uiId as text, to the check-ins made in this run: 12 and 1
// give 13. A user found in neither has 0.
int SimCalendar::clockCount(const QJsonObject &course, int uiId) const
{
    const QJsonObject checkIn = course.value("checkIn").toObject();
    return checkIn.value("counts").toObject().value(QString::number(uiId)).toInt()
        + m_clocks.value(clockKey(uiId, checkIn.value("ccId").toInt()));
}

QJsonObject SimCalendar::queryClockRecord(const QJsonObject &params) const
{
    const int uiId = params.value("uiId").toString().toInt();
    const QJsonObject course = courseOfCheckIn(params.value("ccId").toString().toInt());
    if (course.isEmpty())
        return FakePlatform::errorReply(QStringLiteral("该课程未开启打卡"));
    const QJsonObject checkIn = course.value("checkIn").toObject();
    const int count = clockCount(course, uiId);
    // Ranked by count among the course's members; 1 is the most.
    int ranking = 1;
    // Only members strictly ahead push the rank down, so ties share one: counts 5, 5 and 3 rank 1,
    // 1 and 3. A user who never checked in is answered 0 instead of a rank.
    for (const QJsonValue &member : course.value("members").toArray()) {
        const int other = member.toObject().value("uiId").toInt();
        if (other != uiId && clockCount(course, other) > count)
            ++ranking;
    }
    return FakePlatform::okReply(QJsonObject{{"ccBeginTime", checkIn.value("ccBeginTime")},
                                             {"ccEndTime", checkIn.value("ccEndTime")},
                                             {"clockCount", count},
                                             {"ranking", count > 0 ? ranking : 0}});
}

QJsonObject SimCalendar::userClock(const QJsonObject &params)
{
    const int uiId = params.value("uiId").toString().toInt();
    const int ccId = params.value("ccId").toString().toInt();
    const QJsonObject course = courseOfCheckIn(ccId);
    if (course.isEmpty())
        return FakePlatform::errorReply(QStringLiteral("该课程未开启打卡"));
    // The course's `tiId` is refused by a test of its own, since a teacher can be a member with a
    // join type other than 0.
    if (SimCourses::joinType(course, uiId) == 0 || course.value("tiId").toInt() == uiId)
        return FakePlatform::errorReply(QStringLiteral("您不是该课程的学生"));
    if (m_clockedToday.contains(clockKey(uiId, ccId)))
        return FakePlatform::errorReply(QStringLiteral("今天已经打过卡了"));
    // Set and counter change together under one key: the set refuses a second check-in and feeds
    // `isCheck`, the counter raises clockCount(). A missing counter starts at 0.
    m_clockedToday.insert(clockKey(uiId, ccId));
    ++m_clocks[clockKey(uiId, ccId)];
    return FakePlatform::okReply();
}
