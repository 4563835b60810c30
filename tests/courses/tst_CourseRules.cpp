/*
 * Feeds fixed inputs to static functions of the course pages and compares what they return, with
 * no window, network or clock involved. Each slot ending in _data supplies the rows for the slot
 * of the same name, and nothing is carried over from one row to the next. Calendar and check-in
 * dialog each have their own date arithmetic, so one table drives both and shows where they agree
 * and where their numbering differs. The other tables pin down how loosely typed JSON rows and
 * time texts are read, including null, missing and malformed values.
 */
#include "courses/ClassEntry.h"
#include "courses/ClockWindow.h"
#include "courses/CourseRecord.h"
#include "courses/DialogClock.h"
#include "courses/WidgetCourseCalendar.h"

#include "TestMain.h"

#include <QJsonArray>

// The pure rules of the course pages: calendar arithmetic, request dates, course records
// and lessons read from the platform's rows, and the check-in window.
class tst_CourseRules : public QObject
{
    Q_OBJECT
private slots:
    void calendarArithmetic_data();
    void calendarArithmetic();
    void monthRequestDates_data();
    void monthRequestDates();
    void courseRecordRows_data();
    void courseRecordRows();
    void usableLessons_data();
    void usableLessons();
    void clockWindow_data();
    void clockWindow();
};

// The two weekday columns differ on Sunday alone, 7 for the calendar and 0 for the clock, as the
// row of 2026-03-01 shows. Swapping the functions would therefore go unnoticed on the other six
// days.
void tst_CourseRules::calendarArithmetic_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("calendarWeekday");   // 1 Monday … 7 Sunday
    QTest::addColumn<int>("clockWeekday");      // 0 Sunday … 6 Saturday
    QTest::addColumn<int>("days");

    QTest::newRow("2024-01-01, a Monday") << QDate(2024, 1, 1) << 1 << 1 << 31;
    QTest::newRow("2024-03-01, a Friday") << QDate(2024, 3, 1) << 5 << 5 << 31;
    QTest::newRow("2026-03-01, a Sunday") << QDate(2026, 3, 1) << 7 << 0 << 31;
    // 1900 divides by 4 and by 100 but not by 400, so February keeps 28 days; 2000 divides by 400
    // and gets 29.
    QTest::newRow("February 1900: no leap year") << QDate(1900, 2, 1) << 4 << 4 << 28;
    QTest::newRow("February 2000: leap by 400") << QDate(2000, 2, 1) << 2 << 2 << 29;
    QTest::newRow("February 2023") << QDate(2023, 2, 1) << 3 << 3 << 28;
    QTest::newRow("February 2024") << QDate(2024, 2, 1) << 4 << 4 << 29;
    // The weekday belongs to the very day given, here the 30th, while the number of days belongs
    // to its month.
    QTest::newRow("April: 30 days") << QDate(2024, 4, 30) << 2 << 2 << 30;
}

void tst_CourseRules::calendarArithmetic()
{
    QFETCH(QDate, date);
    QFETCH(int, calendarWeekday);
    QFETCH(int, clockWeekday);
    QFETCH(int, days);
    QCOMPARE(WidgetCourseCalendar::weekdayOf(date.year(), date.month(), date.day()), calendarWeekday);
    QCOMPARE(DialogClock::dayOfWeek(date.year(), date.month(), date.day()), clockWeekday);
    QCOMPARE(WidgetCourseCalendar::daysInMonth(date.year(), date.month()), days);
    QCOMPARE(DialogClock::daysOfMonth(date.year(), date.month()), days);
    // Month numbers outside 1 to 12 have no days. Both neighbours of the range are tried, 13 on
    // one class and 0 on the other, and each gives 0.
    QCOMPARE(WidgetCourseCalendar::daysInMonth(date.year(), 13), 0);
    QCOMPARE(DialogClock::daysOfMonth(date.year(), 0), 0);
}

// The year comes as text and the month as a number, and both go into the date as they are: "2024"
// and 3 give "2024-3-01". The end date needs the length of the month, so February ends on 29 in
// 2024 and on 28 in 2023.
void tst_CourseRules::monthRequestDates_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("beginDate");
    QTest::addColumn<QString>("endDate");
    // The month goes without a leading zero; the day of the first keeps its zero.
    QTest::newRow("March 2024") << "2024" << 3 << "2024-3-01" << "2024-3-31";
    QTest::newRow("February 2024") << "2024" << 2 << "2024-2-01" << "2024-2-29";
    QTest::newRow("February 2023") << "2023" << 2 << "2023-2-01" << "2023-2-28";
    QTest::newRow("December") << "2026" << 12 << "2026-12-01" << "2026-12-31";
}

void tst_CourseRules::monthRequestDates()
{
    QFETCH(QString, year);
    QFETCH(int, month);
    QFETCH(QString, beginDate);
    QFETCH(QString, endDate);
    QCOMPARE(WidgetCourseCalendar::monthBeginDate(year, month), beginDate);
    QCOMPARE(WidgetCourseCalendar::monthEndDate(year, month), endDate);
}

// Each row is the base row with at most one key changed, so a difference in the expected columns
// can be traced to that key.
void tst_CourseRules::courseRecordRows_data()
{
    QTest::addColumn<QJsonObject>("row");
    QTest::addColumn<int>("ciId");
    QTest::addColumn<int>("ccId");
    QTest::addColumn<double>("ciPrice");
    QTest::addColumn<QString>("dayBegin");
    QTest::addColumn<QString>("listBegin");

    const QJsonObject base{{"ciId", 2001}, {"ciBeginTime", "2026-12-01 08:30:00"}, {"ciPrice", 99.5}, {"ccId", 7}};
    // Works on a copy, so the rows don't influence each other. An undefined value removes the key,
    // which keeps "missing" apart from "null": the two give different results for ccId.
    auto with = [&base](const QString &key, const QJsonValue &value) {
        QJsonObject row = base;
        if (value.isUndefined())
            row.remove(key);
        else
            row.insert(key, value);
        return row;
    };
    QTest::newRow("numbers") << base << 2001 << 7 << 99.5 << "2026-12-01" << "2026-12-01 08:30:00";
    // Null becomes -1 but a missing key, in the next row, becomes 0. Code that asks whether a
    // course has a check-in must not treat the two alike.
    QTest::newRow("ccId null: no check-in") << with("ccId", QJsonValue::Null) << 2001 << -1 << 99.5 << "2026-12-01"
                                            << "2026-12-01 08:30:00";
    QTest::newRow("ccId missing") << with("ccId", QJsonValue::Undefined) << 2001 << 0 << 99.5 << "2026-12-01"
                                  << "2026-12-01 08:30:00";
    // A number sent as text keeps its value: read as 0 it would enter course 0 or make a
    // priced course look free.
    QTest::newRow("ciId as text") << with("ciId", "2002") << 2002 << 7 << 99.5 << "2026-12-01" << "2026-12-01 08:30:00";
    QTest::newRow("price as text") << with("ciPrice", "12.50") << 2001 << 7 << 12.5 << "2026-12-01"
                                   << "2026-12-01 08:30:00";
    QTest::newRow("ccId as text") << with("ccId", "8") << 2001 << 8 << 99.5 << "2026-12-01" << "2026-12-01 08:30:00";
    // Text that is no number gives 0 and leaves the other fields as they were.
    QTest::newRow("ciId no number") << with("ciId", "x1") << 0 << 7 << 99.5 << "2026-12-01" << "2026-12-01 08:30:00";
    // The day row keeps what stands before the blank. Without a blank the whole text is the date,
    // so both readers return the same.
    QTest::newRow("time without blank") << with("ciBeginTime", "2026-12-01") << 2001 << 7 << 99.5 << "2026-12-01"
                                        << "2026-12-01";
}

// One JSON row goes through both readers, because the day list and the course list share the
// record type but not the fields they fill.
void tst_CourseRules::courseRecordRows()
{
    QFETCH(QJsonObject, row);
    QFETCH(int, ciId);
    QFETCH(int, ccId);
    QFETCH(double, ciPrice);
    QFETCH(QString, dayBegin);
    QFETCH(QString, listBegin);
    QJsonObject full = row;
    // Added to each row so that the checks at the end can tell a reader that takes the assistants
    // from one that leaves them empty.
    full.insert("assistId", "12,345");
    const CourseRecord day = CourseRecord::fromDayRow(full);
    const CourseRecord list = CourseRecord::fromListRow(full);
    QCOMPARE(day.ciId, ciId);
    QCOMPARE(list.ciId, ciId);
    QCOMPARE(day.ccId, ccId);
    QCOMPARE(list.ccId, ccId);
    QCOMPARE(list.ciPrice, ciPrice);
    QCOMPARE(day.ciBeginTime, dayBegin);
    QCOMPARE(list.ciBeginTime, listBegin);
    // Each list fills only what it reads.
    QCOMPARE(day.assistId, QString("12,345"));
    // The key was in the row, so the empty text shows that the list reader passes it over. The day
    // reader does the same with the price and leaves it at 0.
    QCOMPARE(list.assistId, QString());
    QCOMPARE(day.ciPrice, 0.0);
}

// A lesson is left out when isFreeze is 1, as a number or as text. Without the key, as in
// noFreeze, it stays usable.
void tst_CourseRules::usableLessons_data()
{
    QTest::addColumn<QJsonArray>("body");
    QTest::addColumn<QList<int>>("cpiIds");
    const QJsonObject first{{"cpiId", 3001}, {"cpiName", "一"}, {"isFreeze", 0}};
    const QJsonObject frozen{{"cpiId", 3002}, {"cpiName", "二"}, {"isFreeze", 1}};
    const QJsonObject noFreeze{{"cpiId", 3003}, {"cpiName", "三"}};
    const QJsonObject frozenText{{"cpiId", "3004"}, {"isFreeze", "1"}};
    const QJsonObject idText{{"cpiId", "3005"}, {"isFreeze", "0"}};
    // The remaining lessons keep the platform's order: 3001 stays ahead of 3003 once 3002 between
    // them is dropped.
    QTest::newRow("frozen left out") << QJsonArray{first, frozen, noFreeze} << QList<int>{3001, 3003};
    QTest::newRow("all frozen") << QJsonArray{frozen, frozenText} << QList<int>{};
    QTest::newRow("numbers as texts") << QJsonArray{idText, frozenText} << QList<int>{3005};
    QTest::newRow("no body") << QJsonArray{} << QList<int>{};
}

// The function takes the whole reply and finds the lessons under "body", so the array is wrapped
// here the way the platform sends it.
void tst_CourseRules::usableLessons()
{
    QFETCH(QJsonArray, body);
    QFETCH(QList<int>, cpiIds);
    QList<int> ids;
    for (const CoursePeriodInfo &lesson : ClassEntry::usableLessons(QJsonObject{{"msg", ""}, {"body", body}}))
        ids << lesson.cpiId;
    QCOMPARE(ids, cpiIds);
}

// Both ends belong to the window and whole minutes are compared.
void tst_CourseRules::clockWindow_data()
{
    QTest::addColumn<QTime>("now");
    QTest::addColumn<QString>("begin");
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("isOutside");
    // With seconds rounded up, 07:59:59 would already be 08:00 and inside.
    QTest::newRow("07:59, a minute early") << QTime(7, 59, 59) << "08:00" << "22:00" << true;
    QTest::newRow("08:00, the first minute") << QTime(8, 0) << "08:00" << "22:00" << false;
    QTest::newRow("12:00") << QTime(12, 0) << "08:00" << "22:00" << false;
    // The seconds are dropped, so 22:00:59 still counts as 22:00, which is the end itself and
    // inside.
    QTest::newRow("22:00, the last minute") << QTime(22, 0, 59) << "08:00" << "22:00" << false;
    QTest::newRow("22:01, a minute late") << QTime(22, 1) << "08:00" << "22:00" << true;
    // The hour is the first two characters and the minute the last two; a part that is
    // no number counts as 0.
    QTest::newRow("single-digit hour: begins at 00:00") << QTime(7, 0) << "8:00" << "22:00" << false;
    // An empty text gives 0 for hour and minute. The window then ends before it begins, and 23:00
    // is past its end.
    QTest::newRow("empty end: ends at 00:00") << QTime(23, 0) << "08:00" << "" << true;
    // The last two characters of "22:00:00" are its seconds, taken here as the minute. They happen
    // to be 00, so the end is still 22:00.
    QTest::newRow("seconds added: ends at 22:00") << QTime(23, 0) << "08:00" << "22:00:00" << true;
    QTest::newRow("seconds added, inside") << QTime(21, 0) << "08:00" << "22:00:00" << false;
    // The hours are equal, so the minutes decide: 29 is before 30.
    QTest::newRow("begin hour, minute before") << QTime(8, 29) << "08:30" << "22:00" << true;
}

void tst_CourseRules::clockWindow()
{
    QFETCH(QTime, now);
    QFETCH(QString, begin);
    QFETCH(QString, end);
    QFETCH(bool, isOutside);
    QCOMPARE(ClockWindow::isOutside(now, begin, end), isOutside);
}

KUVO_TEST_MAIN(tst_CourseRules)
#include "tst_CourseRules.moc"
