/*
 * Drives the bills page against a fake platform and compares what it asks for and what it shows
 * with fixed expectations. A test typically fills m_replies, calls open() to send the queries and
 * wait for the refresh signals, then clicks buttons by object name and reads the tables, the page
 * stack and the page bar. The routes look at m_replies only when a query arrives, so replies and
 * the clock's day must be set before open(). init() gives every test a fresh page, the same day
 * and empty replies.
 */
#include "PageBarProbe.h"
#include "PaymentsWorld.h"

#include "core/Clock.h"
#include "core/LoginState.h"
#include "payments/BillPeriod.h"
#include "payments/FormMyBill.h"

#include "NoticeRecorder.h"
#include "TestMain.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>

// The bills page over records a test sets per kind: the period asked for, the month
// chosen, the filters, the pager and failed replies. Today is a fixed day of a ManualClock.
class tst_FormMyBill : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void periodRunsFromTheMonthBeforeLast_data();
    void periodRunsFromTheMonthBeforeLast();
    void monthButtonsShowEveryRecordOfTheirMonth_data();
    void monthButtonsShowEveryRecordOfTheirMonth();
    void recordsLeftOutAndTheirTexts_data();
    void recordsLeftOutAndTheirTexts();
    void eightyOneRecordsMakeElevenPages();
    void eightRecordsMakeOnePage();
    void emptyKindShowsThePlaceholder();
    void monthWithoutRecordsKeepsTheKindsPage();
    void failedReplyKeepsTheRecordsShown_data();
    void failedReplyKeepsTheRecordsShown();
    void replyBringsTheCheckedKindBackToPageOne();

private:
    // The values index m_replies and also the button and table name arrays in
    // recordsLeftOutAndTheirTexts(), so a change of order here must be made there too.
    enum Kind { Income, Consume, Recharge };
    void installRecords();
    void open();
    void click(const char *name) { m_page->findChild<QPushButton *>(name)->click(); }
    QTableWidget *table(const char *name) const { return m_page->findChild<QTableWidget *>(name); }
    QStringList column(const char *tableName, int column) const;
    QString stackPage() const
    {
        return m_page->findChild<QStackedWidget *>("stackedWidget")->currentWidget()->objectName();
    }
    // isVisibleTo() asks whether the bar would show if the page did, so the answer does not depend
    // on the page's window being on screen.
    bool isBarShown() const { return m_page->findChild<QWidget *>("widgetPageNumber")->isVisibleTo(m_page.get()); }
    QStringList visibleNumbers() const { return PageBarProbe::visibleNumbers(m_page.get()); }
    QString checkedNumber() const { return PageBarProbe::checkedNumber(m_page.get()); }
    static QJsonObject income(const QString &time, double money = 10);
    static QJsonObject consumption(const QString &time, double money = 10);
    static QJsonObject recharge(const QString &time, int payway = 1, int status = 1, double money = 20);

    PaymentsWorld m_world;
    ManualClock m_clock{QDateTime(QDate(2027, 1, 15), QTime(12, 0))};
    QJsonObject m_replies[3];   // by kind; the rows the platform answers
    std::unique_ptr<FormMyBill> m_page;
    std::unique_ptr<NoticeRecorder> m_notices;
};

QJsonObject tst_FormMyBill::income(const QString &time, double money)
{
    return {{"createTime", time}, {"description", "课程收入"}, {"money", money}, {"balance", 1}, {"uihId", 1}};
}

QJsonObject tst_FormMyBill::consumption(const QString &time, double money)
{
    return {{"createTime", time}, {"uchProcess", "购买几何入门"}, {"uchMoney", money}, {"uchId", 1}};
}

// The defaults make a record the page lists: a urhStatus of 1 is shown, while 0 is left out, as
// the data rows of recordsLeftOutAndTheirTexts() expect.
QJsonObject tst_FormMyBill::recharge(const QString &time, int payway, int status, double money)
{
    return {{"createTime", time}, {"urhPayway", payway}, {"urhStatus", status}, {"urhMoney", money}, {"urhId", 1}};
}

static QJsonObject rowsReply(const QJsonArray &rows)
{
    return FakePlatform::okReply(QJsonObject{{"rows", rows}});
}

void tst_FormMyBill::initTestCase()
{
    QVERIFY(m_world.isReady());
}

// The clock and the routes are in place before the page is built, so that the page cannot meet the
// real date or an unanswered query at any point of its life.
void tst_FormMyBill::init()
{
    m_world.reset();
    // Set again for each test, because the period and month tests move this shared clock to other
    // days.
    m_clock.set(QDateTime(QDate(2027, 1, 15), QTime(12, 0)));
    Clock::install(&m_clock);
    // A successful reply with an empty list, not a failed one: a kind the test does not fill
    // counts as having no records and raises no error.
    for (QJsonObject &reply : m_replies)
        reply = rowsReply({});
    installRecords();
    m_page = std::make_unique<FormMyBill>();
    m_page->show();
    m_notices = std::make_unique<NoticeRecorder>();
}

// The page goes first, while the clock it may ask is still installed; only then is the clock
// withdrawn.
void tst_FormMyBill::cleanup()
{
    m_page.reset();
    m_notices.reset();
    Clock::install(nullptr);
}

// Income and consumption share one method; the platform tells them apart by the id
// they are asked for.
void tst_FormMyBill::installRecords()
{
    // The lambda captures this and picks the reply at the time of the query, so a test can change
    // m_replies after init() without adding the route again.
    m_world.platform.addRoute("mbs", "orders", "queryConsumeList", [this](const QJsonObject &params) {
        return m_replies[params.contains("earnerId") ? Income : Consume];
    });
    m_world.platform.addRoute("mbs", "orders", "queryRechargeList",
                              [this](const QJsonObject &) { return m_replies[Recharge]; });
}

// Opens the page as a user would and returns once all three kinds have refreshed. The spies are
// made before the slot is called, so that no signal is missed, and the wait sets no order among
// the three replies.
void tst_FormMyBill::open()
{
    QSignalSpy incomes(m_page.get(), &FormMyBill::signal_refresh_income_widgetTable);
    QSignalSpy consumptions(m_page.get(), &FormMyBill::signal_refresh_consume_widgetTable);
    QSignalSpy recharges(m_page.get(), &FormMyBill::signal_refresh_recharge_widgetTable);
    m_page->slot_ShowMyBill();
    QTRY_VERIFY(!incomes.isEmpty() && !consumptions.isEmpty() && !recharges.isEmpty());
}

// Reads one column of the rows now in the table, which is one page of records at most. Every row
// must have an item in that column, since item() returns null for an empty cell and the result is
// used unchecked.
QStringList tst_FormMyBill::column(const char *tableName, int column) const
{
    QStringList texts;
    QTableWidget *shown = table(tableName);
    for (int row = 0; row < shown->rowCount(); ++row)
        texts << shown->item(row, column)->text();
    return texts;
}

// The period begins on the first day of the month two before today's: 15 January 2027 gives
// 2026-11-01, across the turn of the year, and 1 March 2027 gives 2027-01-01. The days picked
// include the first and last of a month, where a count of days instead of months would go astray.
void tst_FormMyBill::periodRunsFromTheMonthBeforeLast_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("begin");
    QTest::newRow("January") << QDate(2027, 1, 15) << "2026-11-01";
    QTest::newRow("February") << QDate(2027, 2, 28) << "2026-12-01";
    QTest::newRow("March") << QDate(2027, 3, 1) << "2027-01-01";
    QTest::newRow("December") << QDate(2026, 12, 31) << "2026-10-01";
}

void tst_FormMyBill::periodRunsFromTheMonthBeforeLast()
{
    QFETCH(QDate, today);
    QFETCH(QString, begin);
    // One minute before midnight, so that an end date rounded up or moved to another time zone
    // would fall on the next day and fail.
    m_clock.set(QDateTime(today, QTime(23, 59)));
    open();
    const QString end = today.toString("yyyy-MM-dd");
    const QList<QJsonObject> consumeQueries = m_world.requests("orders", "queryConsumeList");
    QCOMPARE(consumeQueries.size(), 2);
    // Income and consumption queries may arrive in either order, so they are told apart by
    // earnerId, which only the income query carries.
    const QJsonObject incomeQuery = consumeQueries[0].contains("earnerId") ? consumeQueries[0] : consumeQueries[1];
    const QJsonObject consumeQuery = consumeQueries[0].contains("earnerId") ? consumeQueries[1] : consumeQueries[0];
    // Whole objects are compared, so an added, missing or renamed parameter fails as well as a
    // wrong value; the numbers travel as strings.
    QCOMPARE(incomeQuery, (QJsonObject{{"earnerId", "1001"}, {"beginDate", begin}, {"endDate", end}, {"isFz", "0"},
                                       {"type", "2"}, {"tp", "1"}, {"flag", "1"}}));
    QCOMPARE(consumeQuery, (QJsonObject{{"consumerId", "1001"}, {"beginDate", begin}, {"endDate", end},
                                        {"isFz", "0"}, {"type", "1"}, {"flag", "1"}}));
    QCOMPARE(m_world.requests("orders", "queryRechargeList"),
             (QList<QJsonObject>{{{"uiId", "1001"}, {"beginDate", begin}, {"endDate", end}, {"isFz", "0"},
                                  {"type", "1"}, {"flag", "1"}}}));
}

void tst_FormMyBill::monthButtonsShowEveryRecordOfTheirMonth_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QStringList>("shown");
    // The records, newest first, with December's split by a November one: every record
    // of a month shows, wherever it stands in the reply.
    QTest::newRow("January: this month") << QDate(2027, 1, 15) << "pushButtonOneMonth"
                                         << QStringList{"2027-01-10 09:00:00"};
    QTest::newRow("January: last month is December")
        << QDate(2027, 1, 15) << "pushButtonTwoMOnth" << QStringList{"2026-12-20 09:00:00", "2026-12-01 00:00:00"};
    QTest::newRow("January: the month before last is November")
        << QDate(2027, 1, 15) << "pushButtonThreeMonth" << QStringList{"2026-11-30 23:59:59"};
    QTest::newRow("February: the month before last is December")
        << QDate(2027, 2, 1) << "pushButtonThreeMonth" << QStringList{"2026-12-20 09:00:00", "2026-12-01 00:00:00"};
    // On 1 February the newest record is from January, so this month's table is empty though the
    // kind has records.
    QTest::newRow("February: this month has none") << QDate(2027, 2, 1) << "pushButtonOneMonth" << QStringList();
}

void tst_FormMyBill::monthButtonsShowEveryRecordOfTheirMonth()
{
    QFETCH(QDate, today);
    QFETCH(QString, month);
    QFETCH(QStringList, shown);
    m_clock.set(QDateTime(today, QTime(12, 0)));
    // The times test the edges of a month: 2026-11-30 23:59:59 and 2026-12-01 00:00:00 are a
    // second apart but belong to different buttons. 2026-01-05 shares its month number with
    // January 2027 and must not show there, so the year counts too. The last record has a date
    // without a time of day and is expected under no month, not even December.
    m_replies[Income] = rowsReply({income("2027-01-10 09:00:00"), income("2026-12-20 09:00:00"),
                                   income("2026-11-30 23:59:59"), income("2026-12-01 00:00:00"),
                                   income("2026-01-05 09:00:00"), income("2026-12-05")});
    open();
    click(qPrintable(month));
    QCOMPARE(column("tableWidgetIncome", 0), shown);
}

// One record for each rule. Consumption shows only when its money is above zero, while income of 0
// stays in the list. A recharge needs status 1, and an unknown pay way keeps its row with an empty
// text. Amounts appear as plain digits, 1234567 included, without an exponent.
void tst_FormMyBill::recordsLeftOutAndTheirTexts_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<QStringList>("cells");   // empty: left out
    const QString time = QStringLiteral("2027-01-10 09:05:07");
    QTest::newRow("income") << int(Income) << income(time, 12.5)
                            << QStringList{"2027-01-10 09:05:07", "课程收入", "12.5"};
    QTest::newRow("income of nothing") << int(Income) << income(time, 0) << QStringList{time, "课程收入", "0"};
    QTest::newRow("consumption") << int(Consume) << consumption(time, 99.5)
                                 << QStringList{time, "购买几何入门", "99.5"};
    QTest::newRow("free consumption") << int(Consume) << consumption(time, 0) << QStringList();
    QTest::newRow("negative consumption") << int(Consume) << consumption(time, -3) << QStringList();
    QTest::newRow("WeChat recharge") << int(Recharge) << recharge(time, 1) << QStringList{time, "微信", "20"};
    QTest::newRow("Alipay recharge") << int(Recharge) << recharge(time, 2) << QStringList{time, "支付宝", "20"};
    QTest::newRow("Apple recharge") << int(Recharge) << recharge(time, 3) << QStringList{time, "苹果", "20"};
    QTest::newRow("unknown pay way") << int(Recharge) << recharge(time, 4) << QStringList{time, "", "20"};
    QTest::newRow("unpaid recharge") << int(Recharge) << recharge(time, 1, 0) << QStringList();
    QTest::newRow("a million") << int(Recharge) << recharge(time, 2, 1, 1234567)
                               << QStringList{time, "支付宝", "1234567"};
}

void tst_FormMyBill::recordsLeftOutAndTheirTexts()
{
    QFETCH(int, kind);
    QFETCH(QJsonObject, record);
    QFETCH(QStringList, cells);
    // The kind's reply holds this record alone, so each table column has one text if it is listed
    // and none if it is left out.
    m_replies[kind] = rowsReply({record});
    open();
    const char *buttons[] = {"pushButtonIncomeRecord", "pushButtonConsumeRecord", "pushButtonRechargeRecord"};
    const char *tables[] = {"tableWidgetIncome", "tableWidgetConsume", "tableWidgetRecharge"};
    click(buttons[kind]);
    QStringList shown;
    // Joins the three columns into one list: a listed record gives its three cells in order, and a
    // left out one gives an empty list, which equals the empty cells of the data row.
    for (int column = 0; column < 3; ++column)
        shown << this->column(tables[kind], column);
    QCOMPARE(shown, cells);
    // The page name is derived from the table's, so tableWidgetIncome becomes pageIncome. A left
    // out record leaves its kind empty, which brings up pagePlaceHolder; that name holds no
    // tableWidget and passes through replace() unchanged.
    QCOMPARE(stackPage(), QString(cells.isEmpty() ? "pagePlaceHolder" : tables[kind]).replace("tableWidget", "page"));
}

// Eight records fill a page, so 81 make ten full pages and an eleventh with one. The page bar
// shows ten numbers at a time, so page 11 opens a second group, and the test crosses that border
// in both directions.
void tst_FormMyBill::eightyOneRecordsMakeElevenPages()
{
    QJsonArray rows;
    // The days run from 1 to 15 January and start again, so all records fall in the month shown at
    // first. The money is the record's place in the reply, i + 1, which lets a cell tell which
    // record it belongs to.
    for (int i = 0; i < 81; ++i)
        rows.append(consumption(QDateTime(QDate(2027, 1, 1 + i % 15), QTime(8, 0)).addSecs(i).toString("yyyy-MM-dd hh:mm:ss"),
                                i + 1));
    m_replies[Consume] = rowsReply(rows);
    open();
    click("pushButtonConsumeRecord");
    QCOMPARE(m_page->findChild<QLabel *>("labelPageCount")->text(), QStringLiteral("11"));
    QCOMPARE(visibleNumbers().size(), 10);
    click("pushButton_10page");
    // Page 10 starts after 9 * 8 = 72 records, so its first is the 73rd. The dates are not in
    // order, so this also shows that the page keeps the order of the reply.
    QCOMPARE(column("tableWidgetConsume", 2).first(), QStringLiteral("73"));
    click("pushButton_NextPage");
    // The second group holds page 11 alone; the other number buttons are hidden.
    QCOMPARE(visibleNumbers(), QStringList{"11"});
    QCOMPARE(checkedNumber(), QStringLiteral("11"));
    QCOMPARE(column("tableWidgetConsume", 2), QStringList{"81"});
    click("pushButton_NextPage");   // nothing past the last page
    QCOMPARE(checkedNumber(), QStringLiteral("11"));
    click("pushButtonPrevPage");
    // Going back over the border brings the whole first group back, with its last number checked
    // rather than its first.
    QCOMPARE(visibleNumbers().first(), QStringLiteral("1"));
    QCOMPARE(visibleNumbers().size(), 10);
    QCOMPARE(checkedNumber(), QStringLiteral("10"));
    click("pushButtonFirstPage");
    QCOMPARE(checkedNumber(), QStringLiteral("1"));
    click("pushButton_LastPage");
    QCOMPARE(checkedNumber(), QStringLiteral("11"));
    QCOMPARE(table("tableWidgetConsume")->rowCount(), 1);
}

// Exactly one full page: eight records must not give a second, empty page. No button is clicked
// after open(), so the test also fixes that the page starts on income and this month.
void tst_FormMyBill::eightRecordsMakeOnePage()
{
    QJsonArray rows;
    for (int i = 0; i < 8; ++i)
        rows.append(income(QStringLiteral("2027-01-0%1 10:00:00").arg(i + 1)));
    m_replies[Income] = rowsReply(rows);
    open();
    QCOMPARE(stackPage(), QStringLiteral("pageIncome"));
    QCOMPARE(table("tableWidgetIncome")->rowCount(), 8);
    QCOMPARE(visibleNumbers(), QStringList{"1"});
    QCOMPARE(checkedNumber(), QStringLiteral("1"));
    QCOMPARE(m_page->findChild<QLabel *>("labelPageCount")->text(), QStringLiteral("1"));
}

// A kind without any record shows the placeholder and hides the page bar, and going back to a kind
// with records must undo both.
void tst_FormMyBill::emptyKindShowsThePlaceholder()
{
    m_replies[Income] = rowsReply({income("2027-01-10 09:00:00")});
    open();
    click("pushButtonRechargeRecord");
    QCOMPARE(stackPage(), QStringLiteral("pagePlaceHolder"));
    QVERIFY(!isBarShown());
    click("pushButtonIncomeRecord");
    QCOMPARE(stackPage(), QStringLiteral("pageIncome"));
    QVERIFY(isBarShown());
}

// An empty month differs from an empty kind: the December record keeps pageIncome in place of the
// placeholder, with no rows and no page bar for January. Choosing December then brings back the
// row and the bar.
void tst_FormMyBill::monthWithoutRecordsKeepsTheKindsPage()
{
    m_replies[Income] = rowsReply({income("2026-12-10 09:00:00")});
    open();
    QCOMPARE(stackPage(), QStringLiteral("pageIncome"));
    QCOMPARE(table("tableWidgetIncome")->rowCount(), 0);
    QVERIFY(!isBarShown());
    click("pushButtonTwoMOnth");
    QCOMPARE(table("tableWidgetIncome")->rowCount(), 1);
    QVERIFY(isBarShown());
}

// The notice follows the kind of failure: an empty object gives the network text, a refusal gives
// the platform's own text, and a refusal without a text gives no notice at all.
void tst_FormMyBill::failedReplyKeepsTheRecordsShown_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<QStringList>("notices");
    QTest::newRow("no reply") << QJsonObject() << QStringList{"网络异常，请求失败！"};
    QTest::newRow("refused with a text") << FakePlatform::errorReply("查询失败") << QStringList{"查询失败"};
    QTest::newRow("refused without one") << FakePlatform::errorReply(QString(), 5) << QStringList();
}

void tst_FormMyBill::failedReplyKeepsTheRecordsShown()
{
    QFETCH(QJsonObject, reply);
    QFETCH(QStringList, notices);
    m_replies[Income] = rowsReply({income("2027-01-10 09:00:00"), income("2027-01-09 09:00:00")});
    open();
    // Two records are on show before the failure, so the counts at the end can tell records kept
    // from records cleared.
    QCOMPARE(table("tableWidgetIncome")->rowCount(), 2);
    // The reply as the request client hands it over (an empty object for none).
    QVERIFY(QMetaObject::invokeMethod(m_page.get(), "slot_query_income_reply_finished", Q_ARG(QJsonObject, reply),
                                      Q_ARG(void *, nullptr)));
    QTRY_COMPARE(m_notices->texts(), notices);
    // The page's own list and the table are both checked, since either could be emptied without
    // the other.
    QCOMPARE(m_page->incomes().size(), 2);
    QCOMPARE(table("tableWidgetIncome")->rowCount(), 2);
}

// The 30 recharges make four pages, three of eight and one of six, so page 3 exists and is not the
// first. A second slot_ShowMyBill() must keep the recharge kind checked but return it to page 1.
void tst_FormMyBill::replyBringsTheCheckedKindBackToPageOne()
{
    QJsonArray rows;
    // The day is padded to two digits and runs from 01 to 14, so every record lies in the current
    // month.
    for (int i = 0; i < 30; ++i)
        rows.append(recharge(QStringLiteral("2027-01-%1 10:00:00").arg(1 + i % 14, 2, 10, QLatin1Char('0'))));
    m_replies[Recharge] = rowsReply(rows);
    open();
    click("pushButtonRechargeRecord");
    click("pushButton_3page");
    QCOMPARE(checkedNumber(), QStringLiteral("3"));
    // New spies count only the signals of the second load. Income is awaited as well, so that its
    // reply has had its chance to switch the page away from recharge before stackPage() is
    // compared.
    QSignalSpy incomes(m_page.get(), &FormMyBill::signal_refresh_income_widgetTable);
    QSignalSpy recharges(m_page.get(), &FormMyBill::signal_refresh_recharge_widgetTable);
    m_page->slot_ShowMyBill();
    QTRY_VERIFY(!incomes.isEmpty() && !recharges.isEmpty());
    QCOMPARE(stackPage(), QStringLiteral("pageRecharge"));
    QCOMPARE(checkedNumber(), QStringLiteral("1"));
    QCOMPARE(table("tableWidgetRecharge")->rowCount(), 8);
}

KUVO_TEST_MAIN(tst_FormMyBill)
#include "tst_FormMyBill.moc"
