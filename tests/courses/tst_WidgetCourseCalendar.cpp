/*
 * Drives the calendar page through child widgets found by object name, and judges it by the
 * requests the simulator recorded and by what the page shows afterwards. A new page first asks for
 * the dates of its month; the answer lays out the grid and chooses a day, and that choice asks for
 * the day's course list. The tests count these two kinds of request to know how far the page has
 * come. One world serves all the tests, so each resets it before making a page, and a scripted
 * reply has to be in place before the request that is to take it.
 */
#include "CoursesWorld.h"
#include "ModalCloser.h"
#include "NoticeRecorder.h"

#include "core/ChineseLocale.h"
#include "core/LoginState.h"
#include "courses/CourseDayStyle.h"
#include "courses/WidgetCourseCalendar.h"
#include "courses/widgetcalendarcourseitem.h"

#include "TestMain.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

Q_DECLARE_METATYPE(CourseDayStyle::Look)
Q_DECLARE_METATYPE(FakeReply)

// The course calendar page against the simulator, whose lesson days lie around the
// fixed today of the world (2026-03-18) and its user 孙同学 (1011), who teaches course
// 2003 and attends course 2004.
class tst_WidgetCourseCalendar : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void monthLaidOut_data();
    void monthLaidOut();
    void marksAndTodaysCards();
    void pagingOverManyPages();
    void dayList_data();
    void dayList();
    void backToToday_data();
    void backToToday();
    void headingNamesTheDayInTheProductsLanguage();
    void lateMonthReplyChangesNothing();
    void lateDayReplyChangesNothing();
    void failedRequestKeepsThePage_data();
    void failedRequestKeepsThePage();
    void refreshToday();
    void refreshTodayReadsTheMarksAgain();
    void rebuildKeepsCardWhileItsDialogRuns();

private:
    // A page made now, once it has laid out its month and asked for today's courses.
    std::unique_ptr<WidgetCourseCalendar> loadedPage();
    QPushButton *day(QWidget &page, int index) const;
    QStringList pagesAsked() const;
    void waitForDayList(int requests);

    // Shared by all the tests in this class. Request counts and scripted replies live in it, so a
    // test that skipped the reset would start from what the previous one left.
    CoursesWorld m_world;
};

void tst_WidgetCourseCalendar::initTestCase()
{
    // When this fails QTest runs none of the other slots, so they need not ask again whether the
    // world is ready.
    QVERIFY(m_world.isReady());
}

// Turns a grid index counted from 0 into the button's name, which counts from 1: index 23 finds
// PButtonDay_24. An index without a button gives null, which the callers do not check.
QPushButton *tst_WidgetCourseCalendar::day(QWidget &page, int index) const
{
    return page.findChild<QPushButton *>(QStringLiteral("PButtonDay_%1").arg(index + 1));
}

// Gives the page numbers in the order the requests were made, so last() is the page asked for most
// recently. They stay strings, as they were sent.
QStringList tst_WidgetCourseCalendar::pagesAsked() const
{
    QStringList pages;
    for (const QJsonObject &request : m_world.requests("course", "queryMyCourseList"))
        pages << request.value("page").toString();
    return pages;
}

// The number is the total since the record was last emptied, not the number of new requests, and
// one request too many fails as well. Callers read the cards straight afterwards, so seeing the
// request is not enough: the round trip gives its reply time to be handled.
void tst_WidgetCourseCalendar::waitForDayList(int requests)
{
    QTRY_COMPARE(m_world.requests("course", "queryMyCourseList").size(), requests);
    QVERIFY(m_world.roundTrip());
}

// Needs a freshly reset world, because it expects exactly one day request in the record. A reply
// meant for the first month or the first day must be scripted before this call; one scripted later
// is left for the next request.
std::unique_ptr<WidgetCourseCalendar> tst_WidgetCourseCalendar::loadedPage()
{
    auto page = std::make_unique<WidgetCourseCalendar>();
    page->resize(1190, 670);
    page->show();
    waitForDayList(1);
    return page;
}

void tst_WidgetCourseCalendar::monthLaidOut_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("firstIndex");
    QTest::addColumn<QString>("beginDate");
    QTest::addColumn<QString>("endDate");
    // The first index counts from Monday as 0. February 2021 has 0 + 28 cells, exactly four weeks;
    // March 2026 has 6 + 31 = 37, which reaches into a sixth row; February 2024 has 3 + 29 = 32.
    // The dates sent pad the day but not the month, as in 2021-2-01.
    QTest::newRow("February 2021: four rows from a Monday") << QDate(2021, 2, 10) << 0 << "2021-2-01" << "2021-2-28";
    QTest::newRow("March 2026: six rows from a Sunday") << QDate(2026, 3, 18) << 6 << "2026-3-01" << "2026-3-31";
    QTest::newRow("February 2024: leap year") << QDate(2024, 2, 29) << 3 << "2024-2-01" << "2024-2-29";
}

void tst_WidgetCourseCalendar::monthLaidOut()
{
    QFETCH(QDate, today);
    QFETCH(int, firstIndex);
    QFETCH(QString, beginDate);
    QFETCH(QString, endDate);
    m_world.reset(1011);
    m_world.setToday(today);
    const auto page = loadedPage();
    // Comparing the whole list proves two things at once: the month was asked for a single time,
    // and no parameter was sent beyond these three.
    QCOMPARE(m_world.requests("course", "queryDateList"),
             (QList<QJsonObject>{{{"uiId", "1011"}, {"beginDate", beginDate}, {"endDate", endDate}}}));
    auto *year = page->findChild<QComboBox *>("CBoxYear");
    // The hundred years lie around today's, fifty before it and forty-nine after: for 2026 they
    // run from 1976 to 2075.
    QCOMPARE(year->count(), 100);
    QCOMPARE(year->itemText(0), QString::number(today.year() - 50));
    QCOMPARE(year->itemText(99), QString::number(today.year() + 49));
    QCOMPARE(year->currentText(), QString::number(today.year()));
    for (int i = 0; i < WidgetCourseCalendar::kDayButtons; ++i) {
        // For March 2026 index 6 gives 6 - 6 + 1 = 1 and index 23 gives 18, which is today. Index
        // 5 gives 0 and index 37 gives 32, both outside the month, so those buttons must be blank
        // and disabled.
        const int dayOfMonth = i - firstIndex + 1;
        const bool isInMonth = dayOfMonth >= 1 && dayOfMonth <= today.daysInMonth();
        const QString text = !isInMonth ? QString() : dayOfMonth == today.day() ? "今" : QString::number(dayOfMonth);
        QCOMPARE(day(*page, i)->text(), text);
        QCOMPARE(day(*page, i)->isEnabled(), isInMonth);
        // Today was chosen by itself.
        QCOMPARE(day(*page, i)->isChecked(), isInMonth && dayOfMonth == today.day());
    }
    // The list asked for without a click covers today alone, since begin and end are the same
    // date, and it starts at the first page with four rows to a page.
    const QJsonObject asked = m_world.requests("course", "queryMyCourseList").first();
    QCOMPARE(asked.value("cpiBeginDate").toString(), today.toString("yyyy-MM-dd"));
    QCOMPARE(asked.value("cpiEndDate").toString(), today.toString("yyyy-MM-dd"));
    QCOMPARE(asked.value("page").toString(), QString("1"));
    QCOMPARE(asked.value("rows").toString(), QString("4"));
    QCOMPARE(asked.value("cjuType").toString(), QString("1,3,4"));
    QCOMPARE(asked.value("ciType").toString(), QString("1,2"));
    // Only the start of the heading is compared, because the weekday after the date depends on the
    // default locale, which this test does not set.
    QVERIFY(page->findChild<QLabel *>("LabelDateChoose")->text().startsWith("  " + today.toString("yyyy年MM月dd日")));
}

void tst_WidgetCourseCalendar::marksAndTodaysCards()
{
    m_world.reset(1011);
    const auto page = loadedPage();
    // March 2026 begins on a Sunday: day d sits at index d + 5.
    auto lookOf = [&](int dayOfMonth) { return day(*page, dayOfMonth + 5)->styleSheet(); };
    const QList<QDate> taught = m_world.calendar->lessonDays(2003);
    const QList<QDate> attended = m_world.calendar->lessonDays(2004);
    QSet<int> seen;
    for (int dayOfMonth = 1; dayOfMonth <= 31; ++dayOfMonth) {
        const QDate date(2026, 3, dayOfMonth);
        // Attending counts 1 and teaching 2, so a day with both kinds of lesson gets 3 and a day
        // with neither gets 0. The expected style comes from the same CourseDayStyle functions for
        // all four values, so this checks which look a day gets, not its colours.
        const int mark = (attended.contains(date) ? 1 : 0) + (taught.contains(date) ? 2 : 0);
        QCOMPARE(lookOf(dayOfMonth), CourseDayStyle::styleSheet(CourseDayStyle::ofMark(mark)));
        seen << mark;
    }
    // The simulator's month shows every kind of day.
    QCOMPARE(seen, (QSet<int>{0, 1, 2, 3}));
    auto *list = page->findChild<QListWidget *>("courseList");
    QCOMPARE(list->count(), 2);
    QVERIFY(!list->isHidden());
    QVERIFY(page->findChild<QWidget *>("SWAPlaceHolder")->isHidden());
    QStringList names;
    for (int row = 0; row < list->count(); ++row)
        names << qobject_cast<widgetcalendarcourseitem *>(list->itemWidget(list->item(row)))->course().ciName;
    // The order matters too: the taught course 2003 comes before the attended 2004. The test of
    // the check-in dialog relies on these positions when it takes its cards from rows 0 and 1.
    QCOMPARE(names, (QStringList{"英语听说", "立体几何初步"}));
    // A single page is enough for the page bar to show; it is hidden only when the reply counts no
    // pages, as the day list cases check.
    QVERIFY(!page->findChild<QWidget *>("widgetPageNumber")->isHidden());
    QCOMPARE(page->findChild<QLabel *>("labelPageCount")->text(), QString("1"));
}

void tst_WidgetCourseCalendar::pagingOverManyPages()
{
    m_world.reset(1011);
    QJsonArray rows;
    for (int i = 0; i < 4; ++i)
        rows.append(QJsonObject{{"ciId", 2003}, {"ciName", QStringLiteral("课程%1").arg(i)}, {"tiId", 1011},
                                {"cjuType", 3}, {"ciType", 1}, {"ccId", QJsonValue::Null}});
    // The reply must serve seven requests, the first load and the six clicks below. The -1 keeps
    // it in force; a reply scripted without that argument is used up by one request, and the page
    // count would then fall back to the simulator's own.
    m_world.sim.platform.script("rms", "course", "queryMyCourseList",
                                FakeReply::json(FakePlatform::okReply(QJsonObject{{"rows", rows}, {"totalPages", 25}})),
                                -1);
    const auto page = loadedPage();
    auto button = [&](const char *name) { return page->findChild<QPushButton *>(name); };
    // Collects the visible number buttons from left to right and puts a star after the checked
    // one, so one comparison covers the range, the labels and the current page.
    auto numbers = [&] {
        QStringList shown;
        for (int i = 1; i <= 10; ++i) {
            QPushButton *number = page->findChild<QPushButton *>(QStringLiteral("pushButton_%1page").arg(i));
            if (!number->isHidden())
                shown << number->text() + (number->isChecked() ? "*" : "");
        }
        return shown;
    };
    QCOMPARE(numbers(), (QStringList{"1*", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    struct Step
    {
        const char *button;
        QString page;
        QStringList numbers;
    };
    // Pages are shown in groups of ten. Page 25 belongs to the group that starts at 21, and as 25
    // is the last page only five of the ten buttons remain.
    const QStringList lastGroup{"21", "22", "23", "24", "25*"};
    // The steps build on one another, each starting from the page the previous one left, so they
    // cannot be reordered. A number button stands for a position and not for a page:
    // pushButton_1page means 21 in the last group. Going back from 21 to 20 also changes the
    // group, to 11 to 20.
    const QList<Step> steps{
        {"pushButton_LastPage", "25", lastGroup},
        // Nowhere further: the same page again.
        {"pushButton_NextPage", "25", lastGroup},
        {"pushButton_1page", "21", {"21*", "22", "23", "24", "25"}},
        {"pushButtonPrevPage", "20", {"11", "12", "13", "14", "15", "16", "17", "18", "19", "20*"}},
        {"pushButtonFirstPage", "1", {"1*", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
        {"pushButtonPrevPage", "1", {"1*", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
    };
    // Starts at 1 for the list that loadedPage() already waited for. Clicks at either end send a
    // request too, so the count grows with each step.
    int asked = 1;
    for (const Step &step : steps) {
        QTest::mouseClick(button(step.button), Qt::LeftButton);
        waitForDayList(++asked);
        QCOMPARE(pagesAsked().last(), step.page);
        QCOMPARE(numbers(), step.numbers);
        QCOMPARE(page->findChild<QLabel *>("labelPageCount")->text(), QString("25"));
    }
    // The day keeps its date while the pages change.
    for (const QJsonObject &request : m_world.requests("course", "queryMyCourseList"))
        QCOMPARE(request.value("cpiBeginDate").toString(), QString("2026-03-18"));
}

void tst_WidgetCourseCalendar::dayList_data()
{
    QTest::addColumn<QJsonArray>("rows");
    QTest::addColumn<int>("totalPages");
    QTest::addColumn<int>("cards");
    QTest::addColumn<bool>("isPlaceholderShown");
    // The base row, which the page keeps. The two copies below differ from it in one field each,
    // so a missing card can be put down to that field alone.
    const QJsonObject kept{{"ciId", 2004}, {"ciName", "立体几何初步"}, {"tiId", 1012}, {"cjuType", 1}, {"ciType", 1},
                           {"ccId", 504}};
    // Value 2 is not among the types 1, 3 and 4 that the page asks for, and a course type of 3 is
    // not among 1 and 2. Such rows are sent here all the same, and the page has to leave them out
    // itself.
    QJsonObject applied = kept;
    applied.insert("cjuType", 2);
    QJsonObject typeThree = kept;
    typeThree.insert("ciType", 3);
    QTest::newRow("no course that day") << QJsonArray{} << 0 << 0 << true;
    QTest::newRow("one course") << QJsonArray{kept} << 1 << 1 << false;
    // Rows came, so the list shows, empty.
    QTest::newRow("every row left out") << QJsonArray{applied, typeThree} << 1 << 0 << false;
    QTest::newRow("one of three kept") << QJsonArray{applied, kept, typeThree} << 1 << 1 << false;
}

void tst_WidgetCourseCalendar::dayList()
{
    QFETCH(QJsonArray, rows);
    QFETCH(int, totalPages);
    QFETCH(int, cards);
    QFETCH(bool, isPlaceholderShown);
    m_world.reset(1011);
    // Scripted before the page exists, because the list under test is the one the page asks for
    // while it loads.
    m_world.sim.platform.script(
        "rms", "course", "queryMyCourseList",
        FakeReply::json(FakePlatform::okReply(QJsonObject{{"rows", rows}, {"totalPages", totalPages}})));
    const auto page = loadedPage();
    auto *list = page->findChild<QListWidget *>("courseList");
    QCOMPARE(list->count(), cards);
    QCOMPARE(list->isHidden(), isPlaceholderShown);
    QCOMPARE(page->findChild<QWidget *>("SWAPlaceHolder")->isHidden(), !isPlaceholderShown);
    // The page bar follows the page count of the reply and not the number of cards: with every row
    // left out but one page counted, it still shows.
    QCOMPARE(page->findChild<QWidget *>("widgetPageNumber")->isHidden(), totalPages == 0);
}

void tst_WidgetCourseCalendar::backToToday_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("chosenDay");        // the day clicked before; 0: today stays chosen
    QTest::addColumn<int>("monthRequests");
    // Here both boxes have to go back, yet only one month request is expected. The last two rows
    // expect none, since the month shown is already today's.
    QTest::newRow("another year and month") << "2024" << 7 << 0 << 1;
    QTest::newRow("another year") << "2025" << 3 << 0 << 1;
    QTest::newRow("another month") << "2026" << 5 << 0 << 1;
    QTest::newRow("today shown and chosen") << "2026" << 3 << 0 << 0;
    QTest::newRow("today's month, another day") << "2026" << 3 << 9 << 0;
}

void tst_WidgetCourseCalendar::backToToday()
{
    QFETCH(QString, year);
    QFETCH(int, month);
    QFETCH(int, chosenDay);
    QFETCH(int, monthRequests);
    m_world.reset(1011);
    const auto page = loadedPage();
    auto *years = page->findChild<QComboBox *>("CBoxYear");
    auto *months = page->findChild<QComboBox *>("CBoxMonth");
    years->setCurrentText(year);
    months->setCurrentIndex(month - 1);
    // The offset of 5 fits March 2026 only, and the one row that clicks a day stays in that month:
    // day 9 is index 14.
    if (chosenDay != 0)
        QTest::mouseClick(day(*page, chosenDay + 5), Qt::LeftButton);
    // Another month lays out and chooses its day with today's number; a click chooses
    // its day: each asks for a day list.
    const bool isOtherMonth = year != "2026" || month != 3;
    // For July 2024 both boxes change before a list is waited for, and still only one more is
    // expected: 1 + 1 + 0 = 2. For the click on 9 March it is 1 + 0 + 1 = 2.
    waitForDayList(1 + (isOtherMonth ? 1 : 0) + (chosenDay != 0 ? 1 : 0));
    // From here the record holds only what the button causes, so the counts below start from zero.
    m_world.sim.platform.clearRequests();
    QTest::mouseClick(page->findChild<QPushButton *>("PButtonBackToday"), Qt::LeftButton);
    const bool isTodayChosenBefore = year == "2026" && month == 3 && chosenDay == 0;
    // With today already chosen the button must ask for nothing. There is no request to wait for
    // then, so the round trip gives an unwanted one the chance to appear before the counts are
    // read.
    if (!isTodayChosenBefore)
        waitForDayList(1);
    else
        QVERIFY(m_world.roundTrip());
    QCOMPARE(m_world.requests("course", "queryDateList").size(), monthRequests);
    QCOMPARE(years->currentText(), QString("2026"));
    QCOMPARE(months->currentIndex(), 2);
    QVERIFY(day(*page, 23)->isChecked());
    // When today was already chosen the record has no day request, and last() must not be called
    // on an empty list.
    if (!isTodayChosenBefore)
        QCOMPARE(m_world.requests("course", "queryMyCourseList").last().value("cpiBeginDate").toString(),
                 QString("2026-03-18"));
}

// The reply to an older month request arrives after the newer one: the grid keeps the
// newer month.
void tst_WidgetCourseCalendar::lateMonthReplyChangesNothing()
{
    m_world.reset(1011);
    constexpr int kLateMs = 400;
    // Meant for the request for March that the new page makes by itself; the request for April
    // then gets the simulator's prompt answer and overtakes it.
    m_world.sim.platform.script(
        "rms", "course", "queryDateList",
        FakeReply::json(FakePlatform::okReply(QJsonObject{{"teacherDateSet", QJsonArray{"2026-3-05"}}})).delayed(kLateMs));
    // Not made by loadedPage(), which returns only after the month has been laid out. Here the
    // month must change while the first reply is still due.
    WidgetCourseCalendar page;
    page.findChild<QComboBox *>("CBoxMonth")->setCurrentIndex(3);   // April 2026 begins on a Wednesday
    waitForDayList(1);
    // No signal marks a reply that is dropped: wait until the late one has come.
    QTest::qWait(kLateMs + 200);
    // Both months were asked for but only one day list was, so the dropped reply chose no day
    // either.
    QCOMPARE(m_world.requests("course", "queryDateList").size(), 2);
    QCOMPARE(m_world.requests("course", "queryMyCourseList").size(), 1);
    // In March indexes 1 and 2 would both be blank, as its first day sits at index 6. In April
    // index 2 is the 1st and index 5 the 4th.
    QCOMPARE(day(page, 1)->text(), QString());
    QCOMPARE(day(page, 2)->text(), QString("1"));
    QCOMPARE(day(page, 5)->styleSheet(), CourseDayStyle::styleSheet(CourseDayStyle::Plain));
}

// A late course list of a day left behind does not replace the day chosen since.
void tst_WidgetCourseCalendar::lateDayReplyChangesNothing()
{
    m_world.reset(1011);
    const auto page = loadedPage();
    constexpr int kLateMs = 400;
    // The id 2999 is used nowhere else in this test, so a card with it could come only from the
    // late reply.
    const QJsonArray lateRows{QJsonObject{{"ciId", 2999}, {"ciName", "晚到的课"}, {"cjuType", 1}, {"ciType", 1}}};
    m_world.sim.platform.script(
        "rms", "course", "queryMyCourseList",
        FakeReply::json(FakePlatform::okReply(QJsonObject{{"rows", lateRows}, {"totalPages", 1}})).delayed(kLateMs));
    QTest::mouseClick(day(*page, 15 + 5), Qt::LeftButton);
    // The 15th's request must have taken the late reply before the 19th's is sent.
    QTRY_COMPARE(m_world.requests("course", "queryMyCourseList").size(), 2);
    QTest::mouseClick(day(*page, 19 + 5), Qt::LeftButton);
    waitForDayList(3);
    // By now the 19th's cards are shown. The wait outlasts the delay, so the checks below run
    // after the 15th's reply has had its time to do harm.
    QTest::qWait(kLateMs + 200);
    auto *list = page->findChild<QListWidget *>("courseList");
    QCOMPARE(list->count(), 1);   // the 19th: course 2003 alone
    QCOMPARE(qobject_cast<widgetcalendarcourseitem *>(list->itemWidget(list->item(0)))->course().ciId, 2003);
    QVERIFY(page->findChild<QLabel *>("LabelDateChoose")->text().contains("2026年03月19日"));
}

// The desktop speaks English here (the C locale); the heading follows the language that
// start-up gives the product.
void tst_WidgetCourseCalendar::headingNamesTheDayInTheProductsLanguage()
{
    // Has to come before the page is made, because the heading is put together while the page
    // loads.
    QVERIFY(ChineseLocale::install(*qApp));
    m_world.reset(1011);
    const auto page = loadedPage();
    // The heading is finished text by now, so the default locale can change under it. Resetting it
    // before the comparison matters: a failed QCOMPARE returns at once, and later tests would run
    // with the product's language.
    QLocale::setDefault(QLocale::c());
    QCOMPARE(page->findChild<QLabel *>("LabelDateChoose")->text(), QString("  2026年03月18日  周三"));
}

void tst_WidgetCourseCalendar::failedRequestKeepsThePage_data()
{
    QTest::addColumn<QString>("method");   // queryDateList: the month; queryMyCourseList: a day
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("notice");
    const FakeReply refused = FakeReply::json(FakePlatform::errorReply("服务繁忙"));
    // A status such as 503 gives the page's own network message, while a refusal shows the text
    // the server sent. Both kinds are tried for the month and for the day.
    QTest::newRow("month without answer") << "queryDateList" << FakeReply::status(503) << "网络异常，请求失败！";
    QTest::newRow("month refused") << "queryDateList" << refused << "服务繁忙";
    QTest::newRow("day without answer") << "queryMyCourseList" << FakeReply::status(502) << "网络异常，请求失败！";
    QTest::newRow("day refused") << "queryMyCourseList" << refused << "服务繁忙";
}

// A failed month or day request is said; the grid and today's cards stay.
void tst_WidgetCourseCalendar::failedRequestKeepsThePage()
{
    QFETCH(QString, method);
    QFETCH(FakeReply, reply);
    QFETCH(QString, notice);
    m_world.reset(1011);
    const auto page = loadedPage();
    // Joins text and style sheet for each of the 42 buttons, so a changed number and a changed
    // mark both show up in one comparison.
    const auto grid = [&] {
        QStringList looks;
        for (int i = 0; i < 42; ++i)
            looks << day(*page, i)->text() + day(*page, i)->styleSheet();
        return looks;
    };
    const QStringList shownGrid = grid();
    auto *list = page->findChild<QListWidget *>("courseList");
    QCOMPARE(list->count(), 2);
    // Scripted only after the page has loaded, so the failure hits the request made below and
    // there is a complete page to keep.
    m_world.sim.platform.script("rms", "course", method, reply);
    NoticeRecorder notices;
    if (method == "queryDateList")
        page->findChild<QComboBox *>("CBoxMonth")->setCurrentIndex(3);
    else
        QTest::mouseClick(day(*page, 19 + 5), Qt::LeftButton);
    QTRY_COMPARE(notices.texts(), QStringList{notice});
    QCOMPARE(grid(), shownGrid);
    QCOMPARE(list->count(), 2);
    QVERIFY(!list->isHidden());
}

void tst_WidgetCourseCalendar::refreshToday()
{
    m_world.reset(1011);
    constexpr int kMonthMs = 300;
    // The delay keeps the first month open long enough for refreshToday() to be called before the
    // grid exists. The empty answer marks no day, but the layout still follows.
    m_world.sim.platform.script("rms", "course", "queryDateList",
                                FakeReply::json(FakePlatform::okReply(QJsonObject{})).delayed(kMonthMs));
    WidgetCourseCalendar page;
    // Before the first month is laid out there is no day to refresh.
    page.refreshToday();
    // The early call must add nothing: one month request, then the single day list that the layout
    // itself asks for.
    QTRY_COMPARE(m_world.requests("course", "queryDateList").size(), 1);
    waitForDayList(1);
    QTest::mouseClick(page.findChild<QPushButton *>("pushButton_1page"), Qt::LeftButton);
    waitForDayList(2);
    page.refreshToday();
    waitForDayList(3);
    // Today's month is read again for its marks only: no day is chosen anew.
    QTRY_COMPARE(m_world.requests("course", "queryDateList").size(), 2);
    // A month reply that chose a day would ask for a fourth list. The round trip leaves time for
    // that before the pages are counted.
    QVERIFY(m_world.roundTrip());
    QCOMPARE(pagesAsked(), (QStringList{"1", "1", "1"}));
}

// A course deleted since the month was read: showing the page again drops its marks.
void tst_WidgetCourseCalendar::refreshTodayReadsTheMarksAgain()
{
    m_world.reset(1011);
    const auto page = loadedPage();
    // Ends up as the last match in the list, or stays invalid if the course has no lesson in March
    // 2026, which the check below the loop catches.
    QDate taught;
    for (const QDate &date : m_world.calendar->lessonDays(2003)) {
        if (date.year() == 2026 && date.month() == 3)
            taught = date;
    }
    QVERIFY(taught.isValid());
    // March 2026 begins on a Sunday: day d sits at index d + 5.
    QPushButton *button = day(*page, taught.day() + 5);
    const QString plain = CourseDayStyle::styleSheet(CourseDayStyle::Plain);
    // Without this the test could pass on a day that never had a mark to lose.
    QVERIFY(button->styleSheet() != plain);
    m_world.sim.platform.script("rms", "course", "queryDateList",
                                FakeReply::json(FakePlatform::okReply(QJsonObject{
                                    {"stuDateSet", QJsonArray()}, {"teacherDateSet", QJsonArray()}})));
    page->refreshToday();
    QTRY_COMPARE(button->styleSheet(), plain);
    // The refresh changes the style but not the label, and the lesson day found may be today,
    // whose button carries a character in place of its number.
    QCOMPARE(button->text(), taught == m_world.clock.currentDateTime().date() ? QString("今")
                                                                              : QString::number(taught.day()));
}

// A day list that comes while a card's check-in dialog runs replaces the cards, but the
// card of the dialog lives on, hidden, until the dialog has returned.
void tst_WidgetCourseCalendar::rebuildKeepsCardWhileItsDialogRuns()
{
    m_world.reset(1011);
    const auto page = loadedPage();
    auto *list = page->findChild<QListWidget *>("courseList");
    // A QPointer becomes null when its card is destroyed, which lets the test ask whether a card
    // still exists without touching freed memory.
    QPointer<widgetcalendarcourseitem> attended =
        qobject_cast<widgetcalendarcourseitem *>(list->itemWidget(list->item(1)));
    QCOMPARE(attended->course().ciId, 2004);
    QPointer<widgetcalendarcourseitem> taught =
        qobject_cast<widgetcalendarcourseitem *>(list->itemWidget(list->item(0)));
    bool wasKeptHidden = false;
    // Set up before the click at the end, because that click does not return until the dialog has
    // closed. The body therefore runs while the card is still inside its own click handler.
    ModalCloser::whenShown([&](QWidget *dialog) {
        page->refreshToday();
        // The other card's end proves that the list has been rebuilt. Checking the attended card
        // before that would say nothing, as the old cards would simply still be there.
        QTRY_VERIFY(!taught);
        QTRY_COMPARE(list->count(), 2);
        // Has to be read before the dialog is closed, since the card may go as soon as the dialog
        // has returned.
        wasKeptHidden = attended && attended->isHidden();
        QTest::mouseClick(dialog->findChild<QPushButton *>("PButtonClose"), Qt::LeftButton);
    });
    auto *clock = attended->findChild<QPushButton *>("pushButtonClock");
    QVERIFY(!clock->isHidden());
    QTest::mouseClick(clock, Qt::LeftButton);
    QVERIFY(wasKeptHidden);
    // Polled, because the card need not be gone at the moment the click returns. The two rows
    // counted next are the new cards.
    QTRY_VERIFY(!attended);
    QCOMPARE(list->count(), 2);
}

// A class with Q_OBJECT that is defined in a source file needs its moc output included below it,
// or the meta-object would be missing at link time.
KUVO_TEST_MAIN(tst_WidgetCourseCalendar)
#include "tst_WidgetCourseCalendar.moc"
