/*
 * Checks, table by table, the decisions that course widgets and the free-course search take from a
 * course's numbers, without building a widget. Each slot ending in _data fills rows, and Qt Test
 * runs the slot of the matching name once per row, which fetches the columns and compares one or
 * two results. The look, edit and filter checks are plain function calls whose result depends on
 * their arguments alone. FreeCourseOrders is the exception: it remembers orders on their way and
 * orders that succeeded, so its last test depends on the order of the calls.
 */
#include "core/CourseInfo.h"
#include "courses/CourseLooks.h"
#include "courses/CourseRecord.h"
#include "courses/FreeCourseOrders.h"
#include "courses/WidgetCourseList.h"

#include "TestMain.h"

// Which buttons a course widget shows for the user's relation to the course, the
// my-course filters, and which free courses the search orders.
class tst_CourseLooks : public QObject
{
    Q_OBJECT
private slots:
    void searchRow_data();
    void searchRow();
    void card_data();
    void card();
    void teacherMayEditOrDelete_data();
    void teacherMayEditOrDelete();
    void filterTexts_data();
    void filterTexts();
    void searchRowsReadNumbersAndAssistants();
    void freeOrders_data();
    void freeOrders();
    void freeOrderOncePerLogin();
};

// QTest::addColumn and QFETCH carry values of these types in a QVariant, which needs the
// declaration at global scope and ahead of the first use.
Q_DECLARE_METATYPE(CourseLooks::Look)
Q_DECLARE_METATYPE(CourseInfo)

namespace {

// Fills just the fields that the rules under test read. The teacher is 1001 unless a row passes
// another id, so a row with user 1001 is the teacher's view. The assistants are one text of ids
// separated by commas.
CourseInfo course(double price, int cjuType, int cajStatus, int tiId = 1001, const QString &assistId = QString())
{
    CourseInfo info;
    info.ciId = 2002;
    info.tiId = tiId;
    info.ciPrice = price;
    info.cjuType = cjuType;
    info.cajStatus = cajStatus;
    info.assistId = assistId;
    return info;
}

} // namespace

// The number at the start of a row name groups the rows by the rule they exercise. The order of
// the rules matters: price 0 with an application gives Joined, while 0.5 with the same application
// gives Pending, so the free price has to be decided before the application state.
void tst_CourseLooks::searchRow_data()
{
    QTest::addColumn<CourseInfo>("info");
    QTest::addColumn<int>("userId");
    QTest::addColumn<CourseLooks::Look>("look");
    using L = CourseLooks::Look;
    QTest::newRow("1: free and not in it: enrolled by the search") << course(0, 0, 0) << 1002 << L::Joined;
    QTest::newRow("1: free with an application") << course(0, 0, 1) << 1002 << L::Joined;
    QTest::newRow("2: student") << course(99, 1, 0) << 1002 << L::Joined;
    QTest::newRow("3: teacher") << course(99, 3, 0) << 1001 << L::Joined;
    // The join type is 0 here, so the assistant list alone makes the user Joined.
    QTest::newRow("4: assistant 345 of 12,345") << course(99, 0, 0, 1001, "12,345") << 345 << L::Joined;
    // 34 occurs inside "12,345" as text but is none of its two ids, 12 and 345. A plain substring
    // search would show the classroom to a stranger.
    QTest::newRow("4: 34 is no assistant of 12,345") << course(99, 0, 0, 1001, "12,345") << 34 << L::Open;
    QTest::newRow("5: assistant's join type") << course(99, 4, 0) << 1003 << L::Joined;
    QTest::newRow("6: 0.5 with an application pending") << course(0.5, 0, 1) << 1006 << L::Pending;
    QTest::newRow("7: 0.01 without an application") << course(0.01, 0, 0) << 1002 << L::Open;
    // Join type 5 and application state 2 part the two looks: the search row answers AsForm for
    // both, while the card answers Joined for the first and Open for the second.
    QTest::newRow("8: join type 5") << course(99, 5, 0) << 1002 << L::AsForm;
    QTest::newRow("8: an application state of 2") << course(99, 0, 2) << 1002 << L::AsForm;
    // Were the unreadable price turned into 0, this row would fall under the first rule and come
    // out as Joined.
    QTest::newRow("a price that could not be read is not free")
        << course(CourseInfo::kUnreadablePrice, 0, 0) << 1002 << L::Open;
}

void tst_CourseLooks::searchRow()
{
    QFETCH(CourseInfo, info);
    QFETCH(int, userId);
    QFETCH(CourseLooks::Look, look);
    QCOMPARE(CourseLooks::searchRow(info, userId), look);
}

// The card's look takes no user id, so the assistant list cannot count here and the join type has
// to tell the relation by itself.
void tst_CourseLooks::card_data()
{
    QTest::addColumn<int>("cjuType");
    QTest::addColumn<int>("cajStatus");
    QTest::addColumn<CourseLooks::Look>("look");
    using L = CourseLooks::Look;
    QTest::newRow("student") << 1 << 0 << L::Joined;
    // The join type is decided before the application state: 3 with state 1 stays Joined, while 0
    // with state 1 is Pending.
    QTest::newRow("teacher, whatever the application") << 3 << 1 << L::Joined;
    QTest::newRow("assistant") << 4 << 0 << L::Joined;
    QTest::newRow("student of join type 5") << 5 << 0 << L::Joined;
    QTest::newRow("not in it") << 0 << 0 << L::Open;
    QTest::newRow("application pending") << 0 << 1 << L::Pending;
    QTest::newRow("application state 2: may apply again") << 0 << 2 << L::Open;
    QTest::newRow("an applicant's row") << 2 << 0 << L::AsForm;
}

void tst_CourseLooks::card()
{
    QFETCH(int, cjuType);
    QFETCH(int, cajStatus);
    QFETCH(CourseLooks::Look, look);
    // The price plays no part on the card: a free course still offers buy and apply.
    QCOMPARE(CourseLooks::card(course(0, cjuType, cajStatus)), look);
}

// A finished course (3) may be changed, and one not started (1) with students may not. A running
// one (2) may be changed when it has no students or its end day lies before today.
void tst_CourseLooks::teacherMayEditOrDelete_data()
{
    QTest::addColumn<int>("progress");
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("students");
    QTest::addColumn<bool>("mayChange");
    // Today is 2026-03-18.
    QTest::newRow("running, ends tomorrow, 5 students") << 2 << "2026-03-19 00:00:00" << 5 << false;
    // The last day still counts as running, and an end without a time of day is read like one with
    // it.
    QTest::newRow("running, ends today, 5 students") << 2 << "2026-03-18" << 5 << false;
    QTest::newRow("running, no students") << 2 << "2026-03-19 00:00:00" << 0 << true;
    QTest::newRow("ended yesterday, 5 students") << 2 << "2026-03-17 00:00:00" << 5 << true;
    // Day 28 is larger than today's 18, but February comes before March. Together with the next
    // row, where month and day are smaller but the year is larger, this demands a comparison of
    // whole dates.
    QTest::newRow("end in an earlier month") << 2 << "2026-02-28" << 5 << true;
    QTest::newRow("end in a later year") << 2 << "2027-01-01" << 5 << false;
    QTest::newRow("ended course, whatever the dates") << 3 << "2027-01-01" << 5 << true;
    QTest::newRow("not started, 5 students") << 1 << "2026-12-31" << 5 << false;
    QTest::newRow("an end that cannot be read has passed") << 2 << "" << 5 << true;
}

// Today is passed in as an argument, so the rows keep their meaning whatever day the test runs.
void tst_CourseLooks::teacherMayEditOrDelete()
{
    QFETCH(int, progress);
    QFETCH(QString, end);
    QFETCH(int, students);
    QFETCH(bool, mayChange);
    CourseRecord record;
    record.courseDoitStatus = progress;
    record.ciEndTime = end;
    record.studentTotal = students;
    QCOMPARE(CourseLooks::canEditOrDelete(record, QDate(2026, 3, 18)), mayChange);
}

// The columns hold the codes expected when the filters stood at status 3 and type 2. A text that
// belongs to one filter leaves the other's code as it was: 未开始 changes the status to 1 and keeps
// type 2, and 教师课程 keeps status 3 and changes the type to 1. 全部 sets both to 0.
void tst_CourseLooks::filterTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("status");   // from 3
    QTest::addColumn<int>("type");     // from 2
    QTest::newRow("全部") << "全部" << 0 << 0;
    QTest::newRow("进行中") << "进行中" << 2 << 2;
    QTest::newRow("未开始") << "未开始" << 1 << 2;
    QTest::newRow("已结束") << "已结束" << 3 << 2;
    QTest::newRow("教师课程") << "教师课程" << 3 << 1;
    QTest::newRow("学生课程") << "学生课程" << 3 << 2;
    QTest::newRow("unknown text keeps both") << "已完结" << 3 << 2;
}

void tst_CourseLooks::filterTexts()
{
    QFETCH(QString, text);
    QFETCH(int, status);
    QFETCH(int, type);
    QCOMPARE(WidgetCourseList::statusCodeOf(text, 3), status);
    QCOMPARE(WidgetCourseList::typeCodeOf(text, 2), type);
}

void tst_CourseLooks::searchRowsReadNumbersAndAssistants()
{
    // All numbers arrive as text here and must still be read as numbers, and both dates lose their
    // time of day, whether the row carries one or not.
    const CourseInfo texts = CourseInfo::fromSearchRow(
        {{"ciId", "2002"}, {"tiId", "1001"}, {"ciPrice", "99.00"}, {"cjuType", "0"}, {"cajStatus", "1"},
         {"assistId", "12,345"}, {"ciBeginTime", "2019-03-01 08:00:00"}, {"ciEndTime", "2019-06-30"}});
    QCOMPARE(texts.ciId, 2002);
    QCOMPARE(texts.tiId, 1001);
    QCOMPARE(texts.ciPrice, 99.0);
    QCOMPARE(texts.cajStatus, 1);
    QCOMPARE(texts.assistId, QString("12,345"));
    QCOMPARE(texts.beginDate, QString("2019-03-01"));
    QCOMPARE(texts.endDate, QString("2019-06-30"));
    // A price text that is no number must not make a paid course free.
    QVERIFY(!CourseLooks::isFree(CourseInfo::fromSearchRow({{"ciPrice", "九十九"}}).ciPrice));
    // A row without any price is treated like an unreadable one. Taking it as 0 would make the
    // search order the course for free.
    QVERIFY(!CourseLooks::isFree(CourseInfo::fromSearchRow({}).ciPrice));
    QVERIFY(CourseLooks::isFree(CourseInfo::fromSearchRow({{"ciPrice", 0}}).ciPrice));
    QVERIFY(CourseLooks::isFree(CourseInfo::fromSearchRow({{"ciPrice", "0.00"}}).ciPrice));
}

void tst_CourseLooks::freeOrders_data()
{
    QTest::addColumn<CourseInfo>("info");
    QTest::addColumn<bool>("isOrdered");
    // The user is 1002.
    QTest::newRow("free, not in it") << course(0, 0, 0, 1011) << true;
    // The teacher's id equals the user's, so nothing is ordered although the join type is 0.
    QTest::newRow("own course") << course(0, 0, 0, 1002) << false;
    QTest::newRow("joined") << course(0, 1, 0, 1011) << false;
    // Join type 0 looks like a stranger's, so the assistant list has to be searched too; the user
    // is its second entry.
    QTest::newRow("assisted by the assistant list") << course(0, 0, 0, 1011, "1003,1002") << false;
    QTest::newRow("0.01") << course(0.01, 0, 0, 1011) << false;
}

// The object is fresh and const: asking changes nothing, and with no order noted the answer rests
// on the course and the user alone.
void tst_CourseLooks::freeOrders()
{
    QFETCH(CourseInfo, info);
    QFETCH(bool, isOrdered);
    const FreeCourseOrders orders;
    QCOMPARE(orders.shouldOrder(info, 1002), isOrdered);
}

// Walks one course through its states: on its way, failed, on its way again, succeeded. The caller
// has to report each step through sent() and answered(), since shouldOrder() notes nothing itself.
void tst_CourseLooks::freeOrderOncePerLogin()
{
    FreeCourseOrders orders;
    const CourseInfo free = course(0, 0, 0, 1011);
    orders.sent(free.ciId);
    QVERIFY2(!orders.shouldOrder(free, 1002), "a second order while the first is on its way");
    // The return value tells whether an order of this course was waiting for its answer. The false
    // passed in reports a failure, which clears the way for another try.
    QVERIFY(orders.answered(free.ciId, false));
    QVERIFY2(orders.shouldOrder(free, 1002), "a failed order may be sent again");
    orders.sent(free.ciId);
    QVERIFY(orders.answered(free.ciId, true));
    QVERIFY2(!orders.shouldOrder(free, 1002), "none again once one succeeded");
    // The success above already ended the order, so a second answer finds none waiting and is
    // reported as false.
    QVERIFY2(!orders.answered(free.ciId, true), "an answer of a course not ordered now");
}

KUVO_TEST_MAIN(tst_CourseLooks)
#include "tst_CourseLooks.moc"
