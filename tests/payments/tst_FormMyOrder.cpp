/*
 * Runs the orders page against the simulated platform: answerWith() can script the next list,
 * query() makes the page load it, and the checks read the page's widgets and the requests the
 * platform received. init() gives each test a reset world, a new page and a new notice recorder,
 * so rows and notices do not carry over. A scripted reply has to be set before the request that is
 * to take it. Replies come in through the event loop, so a request is followed by a wait. A modal
 * dialog is handled by a closer armed before the click that opens it.
 */
#include "PageBarProbe.h"
#include "PaymentsWorld.h"

#include "SimPayments.h"

#include "core/LoginState.h"
#include "payments/FormMyOrder.h"
#include "payments/MyOrderItem.h"
#include "payments/OrderInfo.h"

#include "ModalCloser.h"
#include "NoticeRecorder.h"
#include "TestMain.h"

#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>

#include <algorithm>

// The orders page over the simulator's orders or a scripted list: the split into
// completed and open orders, the pager, deletion and paying an open order.
class tst_FormMyOrder : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void ordersSplitIntoTheTwoLists_data();
    void ordersSplitIntoTheTwoLists();
    void recordValuesOfTheWrongTypeReadAsNothing();
    void seventeenOpenOrdersMakeThreePages();
    void lastPageOfNinetyFiveAndBack();
    void pageElevenMovesTheBarToItsBlock();
    void queryShowsTheCheckedTabsOwnList_data();
    void queryShowsTheCheckedTabsOwnList();
    void tabsShowTheStoredListsAndOnlyTheDoneTabQueries();
    void failedQueryKeepsTheRows_data();
    void failedQueryKeepsTheRows();
    void deletionLeavesTheListOnlyWhenConfirmed_data();
    void deletionLeavesTheListOnlyWhenConfirmed();
    void openOrderPaidByBalanceMovesToTheCompletedOrders();
    void queryReplyWaitsForTheRowsPaymentDialog();

private:
    void answerWith(int done, int undone);
    void query();
    QStringList visibleNumbers() const { return PageBarProbe::visibleNumbers(m_page.get()); }
    QString checkedNumber() const { return PageBarProbe::checkedNumber(m_page.get()); }
    // Widgets are found by the object names set in the form, so a rename there has to be carried
    // over into these tests.
    QListWidget *list(const char *name) const { return m_page->findChild<QListWidget *>(name); }
    int rows(const char *name) const { return list(name)->count(); }
    // The row widget belongs to the list and is good until the rows are removed or rebuilt, so
    // tests read what they need from it before they act on it.
    MyOrderItem *row(const char *name, int index) const
    {
        return qobject_cast<MyOrderItem *>(list(name)->itemWidget(list(name)->item(index)));
    }
    void click(const char *name) { m_page->findChild<QPushButton *>(name)->click(); }
    QString stackPage() const
    {
        return m_page->findChild<QStackedWidget *>("stackedWidget")->currentWidget()->objectName();
    }
    // Asks whether the bar would be visible if the page were, so the answer depends on the page's
    // own show and hide calls and not on the state of the window.
    bool isBarShown() const { return m_page->findChild<QWidget *>("widgetPageNumber")->isVisibleTo(m_page.get()); }

    // Serves all tests of the class and is reset in init(). As the first member it is destroyed
    // last, after the page that talks to it.
    PaymentsWorld m_world;
    std::unique_ptr<FormMyOrder> m_page;
    std::unique_ptr<NoticeRecorder> m_notices;
};

// Builds one record as the platform sends it. The order number is derived from the id (9 gives
// "N9"), so a test can tell that both fields came from the same record.
static QJsonObject orderRow(int noId, int payStatus, int status)
{
    return QJsonObject{{"noId", noId}, {"noType", 1}, {"noOrderid", QStringLiteral("N%1").arg(noId)},
                       {"noPayStatus", payStatus}, {"noStatus", status}, {"noGoodsName", "课程"},
                       {"noGoodsId", 7}, {"noMoney", 12.5}, {"createTime", "2019-03-01 08:05:09"}};
}

void tst_FormMyOrder::initTestCase()
{
    QVERIFY(m_world.isReady());
}

void tst_FormMyOrder::init()
{
    // The reset comes first, so that the page is built against the fresh state and not against
    // what the last test left.
    m_world.reset();
    m_page = std::make_unique<FormMyOrder>();
    m_page->show();
    m_notices = std::make_unique<NoticeRecorder>();
}

void tst_FormMyOrder::cleanup()
{
    m_page.reset();
    m_notices.reset();
}

// Completed orders count up from 1000 and open ones from 5000, so an order's number tells its list
// and its index: 5008 is the ninth open order. The script answers one request; a later one gets
// the simulator's own orders again.
void tst_FormMyOrder::answerWith(int done, int undone)
{
    QJsonArray rows;
    for (int i = 0; i < done; ++i)
        rows.append(orderRow(1000 + i, 1, 1));
    for (int i = 0; i < undone; ++i)
        rows.append(orderRow(5000 + i, 0, 0));
    m_world.platform.script("mbs", "orders", "queryList",
                            FakeReply::json(FakePlatform::okReply(QJsonObject{{"rows", rows}})));
}

// Returns once the page has taken in the reply. The signal has to come while wait() runs, which
// holds because the reply needs the event loop. A failure here ends just this helper; the calling
// test runs on with the rows it has.
void tst_FormMyOrder::query()
{
    QSignalSpy refreshed(m_page.get(), &FormMyOrder::signal_refresh_undone_order_widgetList);
    m_page->slot_showMyOrder();
    QVERIFY(refreshed.wait());
}

// Pay status 0 makes an order open whatever its status is. With pay status 1 the status decides: 1
// is completed, 0 goes into neither list. Pay status 2 counts as paid too.
void tst_FormMyOrder::ordersSplitIntoTheTwoLists_data()
{
    QTest::addColumn<int>("payStatus");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("list");
    QTest::newRow("unpaid") << 0 << 0 << "undone";
    QTest::newRow("unpaid whatever its state") << 0 << 1 << "undone";
    QTest::newRow("paid and completed") << 1 << 1 << "done";
    QTest::newRow("paid by another code") << 2 << 1 << "done";
    QTest::newRow("paid, not completed") << 1 << 0 << "neither";
}

void tst_FormMyOrder::ordersSplitIntoTheTwoLists()
{
    QFETCH(int, payStatus);
    QFETCH(int, status);
    QFETCH(QString, list);
    // Both lists start with an entry, so a split that appends without emptying shows.
    QList<OrderInfo> done{OrderInfo()};
    QList<OrderInfo> undone{OrderInfo()};
    OrderInfo::split(QJsonArray{orderRow(9, payStatus, status)}, &done, &undone);
    // For "neither" both sizes have to drop from the 1 they start with to 0.
    QCOMPARE(done.size(), list == "done" ? 1 : 0);
    QCOMPARE(undone.size(), list == "undone" ? 1 : 0);
    if (list != "neither") {
        const OrderInfo &kept = list == "done" ? done.first() : undone.first();
        QCOMPARE(kept.noId, 9);
        QCOMPARE(kept.noOrderid, QStringLiteral("N9"));
        QCOMPARE(kept.noMoney, 12.5);
        QCOMPARE(kept.createTime, QDateTime(QDate(2019, 3, 1), QTime(8, 5, 9)));
    }
}

// Values are not converted between types: the string "12" does not become the number 12, nor 12
// the string. 1.5 is a number but not a whole one, so it reads as 0 and not as 1, and a date
// without a time gives an invalid QDateTime.
void tst_FormMyOrder::recordValuesOfTheWrongTypeReadAsNothing()
{
    const OrderInfo order = OrderInfo::fromJson(
        {{"noId", "12"}, {"noOrderid", 12}, {"noMoney", "9.5"}, {"noPayStatus", 1.5}, {"createTime", "2019-03-01"}});
    QCOMPARE(order.noId, 0);
    QCOMPARE(order.noOrderid, QString());
    QCOMPARE(order.noMoney, 0.0);
    QCOMPARE(order.noPayStatus, 0);
    QVERIFY(!order.createTime.isValid());
}

void tst_FormMyOrder::seventeenOpenOrdersMakeThreePages()
{
    // The tab is chosen before the query, because the reply is shown on the tab that is checked
    // when it arrives.
    click("pushButtonUndoneOrder");
    answerWith(0, 17);
    query();
    QCOMPARE(stackPage(), QStringLiteral("pageUndoneOrder"));
    // A page holds 8 rows, so 17 orders split into 8 + 8 + 1: three page numbers, and a single row
    // on the last page.
    QCOMPARE(visibleNumbers(), (QStringList{"1", "2", "3"}));
    QCOMPARE(m_page->findChild<QLabel *>("labelPageCount")->text(), QStringLiteral("3"));
    QCOMPARE(rows("listWidgetUndone"), 8);
    click("pushButton_NextPage");
    QCOMPARE(rows("listWidgetUndone"), 8);
    // The second page starts at index 8 of the open orders, hence 5000 + 8.
    QCOMPARE(row("listWidgetUndone", 0)->orderId(), 5008);
    click("pushButton_3page");
    QCOMPARE(rows("listWidgetUndone"), 1);
    QCOMPARE(checkedNumber(), QStringLiteral("3"));
    click("pushButton_NextPage");   // nothing past the last page
    QCOMPARE(checkedNumber(), QStringLiteral("3"));
    QCOMPARE(rows("listWidgetUndone"), 1);
}

void tst_FormMyOrder::lastPageOfNinetyFiveAndBack()
{
    answerWith(95, 0);
    query();
    click("pushButton_LastPage");
    // 95 orders make 12 pages: eleven full ones hold 88, which leaves 7 for the last. The bar
    // shows numbers in blocks of ten, so the second block has just 11 and 12.
    QCOMPARE(visibleNumbers(), (QStringList{"11", "12"}));
    QCOMPARE(checkedNumber(), QStringLiteral("12"));
    QCOMPARE(rows("listWidgetDone"), 7);
    click("pushButtonPrevPage");
    // Page 11 lies in the same block as 12, so this step moves the checked number; the jump to
    // page 1 below also brings back the full first block.
    QCOMPARE(checkedNumber(), QStringLiteral("11"));
    QCOMPARE(rows("listWidgetDone"), 8);
    click("pushButtonFirstPage");
    QCOMPARE(visibleNumbers().size(), 10);
    QCOMPARE(visibleNumbers().first(), QStringLiteral("1"));
    QCOMPARE(checkedNumber(), QStringLiteral("1"));
}

void tst_FormMyOrder::pageElevenMovesTheBarToItsBlock()
{
    // 200 orders fill 25 pages, which makes the second block a complete one, 11 to 20.
    answerWith(200, 0);
    query();
    click("pushButton_10page");
    QCOMPARE(checkedNumber(), QStringLiteral("10"));
    QCOMPARE(visibleNumbers().first(), QStringLiteral("1"));
    // Stepping from 10 to 11 crosses the block's edge: the bar has to be renumbered, and the check
    // has to land on its first number.
    click("pushButton_NextPage");
    QCOMPARE(visibleNumbers().first(), QStringLiteral("11"));
    QCOMPARE(visibleNumbers().last(), QStringLiteral("20"));
    QCOMPARE(checkedNumber(), QStringLiteral("11"));
    // Ten pages of 8 lie before this one, so its first row is index 80, order 1000 + 80.
    QCOMPARE(row("listWidgetDone", 0)->orderId(), 1080);
}

// The checked tab's own list decides what is shown. Three completed orders do not keep the open
// tab from showing the placeholder when it has none of its own, and the same holds the other way
// round.
void tst_FormMyOrder::queryShowsTheCheckedTabsOwnList_data()
{
    QTest::addColumn<bool>("isUndoneChecked");
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("undone");
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("rows");
    QTest::newRow("done tab") << false << 3 << 2 << "pageDoneOrder" << 3;
    QTest::newRow("undone tab with done orders") << true << 3 << 2 << "pageUndoneOrder" << 2;
    QTest::newRow("undone tab without open orders") << true << 3 << 0 << "pagePlaceHolder" << 0;
    QTest::newRow("done tab without completed orders") << false << 0 << 2 << "pagePlaceHolder" << 0;
    QTest::newRow("no orders at all") << false << 0 << 0 << "pagePlaceHolder" << 0;
}

void tst_FormMyOrder::queryShowsTheCheckedTabsOwnList()
{
    QFETCH(bool, isUndoneChecked);
    QFETCH(int, done);
    QFETCH(int, undone);
    QFETCH(QString, page);
    QFETCH(int, rows);
    if (isUndoneChecked)
        click("pushButtonUndoneOrder");
    // Rows of an earlier query, which a new one must not leave behind.
    answerWith(5, 5);
    query();
    answerWith(done, undone);
    query();
    QCOMPARE(stackPage(), page);
    // The page bar goes away together with the rows, so the placeholder is never shown with a
    // pager under it.
    QCOMPARE(isBarShown(), rows > 0);
    // The local variable rows hides the method of that name, hence this->.
    QCOMPARE(this->rows(isUndoneChecked ? "listWidgetUndone" : "listWidgetDone"), rows);
}

void tst_FormMyOrder::tabsShowTheStoredListsAndOnlyTheDoneTabQueries()
{
    answerWith(9, 2);
    query();
    // Taken after the first query as the base for the two tab clicks: the open tab must leave it
    // as it is, the done tab must add one.
    const int queries = m_world.requests("orders", "queryList").size();
    click("pushButtonUndoneOrder");
    QCOMPARE(stackPage(), QStringLiteral("pageUndoneOrder"));
    QCOMPARE(rows("listWidgetUndone"), 2);
    QCOMPARE(visibleNumbers(), QStringList{"1"});
    QCOMPARE(m_world.requests("orders", "queryList").size(), queries);
    click("pushButtonDoneOrder");
    QCOMPARE(stackPage(), QStringLiteral("pageDoneOrder"));
    // Checked right after the click, without waiting: 8 of the 9 stored orders are on screen
    // before the new query is answered.
    QCOMPARE(rows("listWidgetDone"), 8);
    QCOMPARE(visibleNumbers(), (QStringList{"1", "2"}));
    QTRY_COMPARE(m_world.requests("orders", "queryList").size(), queries + 1);
    QCOMPARE(m_world.requests("orders", "queryList").last(),
             (QJsonObject{{"uiId", "1001"}, {"type", "1"}, {"flag", "1"}}));
}

// An empty object stands for a reply that is not JSON at all. The last case carries an empty
// "rows" array next to its error code, which would clear the list if the page read the rows
// without looking at the code.
void tst_FormMyOrder::failedQueryKeepsTheRows_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<QString>("notice");
    QTest::newRow("no reply") << QJsonObject() << "网络异常，请求失败！";
    QTest::newRow("refused") << FakePlatform::errorReply("查询失败") << "查询失败";
    // Quiet, as every list of the wallet: the rows it came with are not the orders.
    QTest::newRow("refused without a text") << QJsonObject{{"code", 3}, {"body", QJsonObject{{"rows", QJsonArray()}}}}
                                            << QString();
}

void tst_FormMyOrder::failedQueryKeepsTheRows()
{
    QFETCH(QJsonObject, reply);
    QFETCH(QString, notice);
    answerWith(3, 0);
    query();
    m_world.platform.script("mbs", "orders", "queryList",
                            reply.isEmpty() ? FakeReply::raw("not json", "text/plain") : FakeReply::json(reply));
    const int asked = m_world.requests("orders", "queryList").size();
    // Called directly because query() passes on the refresh signal alone; here the request and the
    // notice are what to wait for.
    m_page->slot_showMyOrder();
    QTRY_COMPARE(m_world.requests("orders", "queryList").size(), asked + 1);
    QTRY_COMPARE(m_notices->texts(), notice.isEmpty() ? QStringList() : QStringList{notice});
    // The quiet case expects no notice, which is true from the start, so the comparison above does
    // not wait for the reply. This pause gives it time to arrive and do its damage, if any.
    QTest::qWait(50);
    QCOMPARE(m_page->doneOrders().size(), 3);
    QCOMPARE(rows("listWidgetDone"), 3);
}

// An empty reply means that nothing is scripted and the simulator carries out the deletion itself.
void tst_FormMyOrder::deletionLeavesTheListOnlyWhenConfirmed_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<QStringList>("notices");
    QTest::addColumn<bool>("isDeleted");
    QTest::newRow("confirmed") << QJsonObject() << QStringList() << true;
    QTest::newRow("refused with a text") << FakePlatform::errorReply("订单不可删除") << QStringList{"订单不可删除"}
                                         << false;
    QTest::newRow("refused without one") << FakePlatform::errorReply(QString()) << QStringList() << false;
}

void tst_FormMyOrder::deletionLeavesTheListOnlyWhenConfirmed()
{
    QFETCH(QJsonObject, reply);
    QFETCH(QStringList, notices);
    QFETCH(bool, isDeleted);
    query();   // the simulator's orders of 1001
    const int before = m_page->doneOrders().size();
    QCOMPARE(rows("listWidgetDone"), 8);
    MyOrderItem *first = row("listWidgetDone", 0);
    // Copied now, since the click below takes the row out of the list.
    const int noId = first->orderId();
    if (!reply.isEmpty())
        m_world.platform.script("mbs", "orders", "delNetworkOrders", FakeReply::json(reply));
    first->findChild<QPushButton *>("pushButtonRemove")->click();
    // The row leaves the screen at once, before the platform has answered; doneOrders() shrinks
    // only after the confirmation.
    QCOMPARE(rows("listWidgetDone"), 7);
    QTRY_COMPARE(m_world.requests("orders", "delNetworkOrders"),
                 (QList<QJsonObject>{{{"noId", QString::number(noId)}}}));
    if (isDeleted) {
        QTRY_COMPARE(m_page->doneOrders().size(), before - 1);
        QCOMPARE(rows("listWidgetDone"), 7);
        // Gone from the platform too: the next query does not bring it back.
        query();
        QCOMPARE(m_page->doneOrders().size(), before - 1);
    } else {
        // A refusal brings the row back to its old place, rebuilt from the stored orders, which
        // the click had left alone.
        QTRY_COMPARE(rows("listWidgetDone"), 8);
        QCOMPARE(row("listWidgetDone", 0)->orderId(), noId);
        QCOMPARE(m_page->doneOrders().size(), before);
    }
    QCOMPARE(m_notices->texts(), notices);
}

void tst_FormMyOrder::openOrderPaidByBalanceMovesToTheCompletedOrders()
{
    query();
    click("pushButtonUndoneOrder");
    MyOrderItem *first = row("listWidgetUndone", 0);
    QVERIFY(first);
    const int noId = first->orderId();
    QList<bool> masks;
    connect(m_page.get(), &FormMyOrder::Signal_ShowMask, this, [&masks](bool state) { masks << state; });
    // Armed before the click, because the click runs the dialog and returns only after it has
    // closed.
    ModalCloser::clickButton("pushButtonPay");
    // Created before the click but waited for after it: the refresh comes later, when the page's
    // new query is answered.
    QSignalSpy refreshed(m_page.get(), &FormMyOrder::signal_refresh_undone_order_widgetList);
    first->findChild<QPushButton *>("pushButtonContinue")->click();
    // The mask has to go on and off again within the click, so that the page is not left covered.
    QCOMPARE(masks, (QList<bool>{true, false}));
    // The seed's first open order costs 199 yuan.
    QCOMPARE(g_dBalance, 301.0);
    QCOMPARE(m_world.services->payments()->balanceFen(1001), 30100);
    QVERIFY(refreshed.wait());
    const auto isPaidOrder = [noId](const OrderInfo &order) { return order.noId == noId; };
    QVERIFY(std::any_of(m_page->doneOrders().begin(), m_page->doneOrders().end(), isPaidOrder));
    QVERIFY(std::none_of(m_page->undoneOrders().begin(), m_page->undoneOrders().end(), isPaidOrder));
    // A paid order leaves the open list through the new query; a deletion request would remove it
    // from the platform as well.
    QVERIFY(m_world.requests("orders", "delNetworkOrders").isEmpty());
    QCOMPARE(m_world.requests("orders", "toPay"),
             (QList<QJsonObject>{{{"noOrderNo", "NO20260001"}, {"payType", "3"}, {"type", "1"}, {"orderPrice", "199"},
                                  {"uiId", "1001"}, {"noActiveType", "0"}}}));
}

void tst_FormMyOrder::queryReplyWaitsForTheRowsPaymentDialog()
{
    query();
    click("pushButtonUndoneOrder");
    // A QPointer turns null when the row is destroyed, which lets the test see when that happens
    // without touching a dead object.
    QPointer<MyOrderItem> paying = row("listWidgetUndone", 0);
    bool isAnswered = false;
    bool isRowKeptWhileOpen = false;
    // Runs while the dialog is open. Results go into the flags and are checked after the click,
    // since a failed check in here would return from the lambda before reject() and leave the
    // dialog running.
    ModalCloser::whenShown([&](QWidget *dialog) {
        // A query answered while the dialog runs must not take the row whose click runs
        // the dialog from under it.
        QSignalSpy refreshed(m_page.get(), &FormMyOrder::signal_refresh_undone_order_widgetList);
        m_page->slot_showMyOrder();
        isAnswered = refreshed.wait();
        // Carries out pending deleteLater() calls now; otherwise a row already marked for deletion
        // would still look alive here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        isRowKeptWhileOpen = !paying.isNull();
        qobject_cast<QDialog *>(dialog)->reject();
    });
    paying->findChild<QPushButton *>("pushButtonContinue")->click();
    QVERIFY(isAnswered);
    QVERIFY(isRowKeptWhileOpen);
    // Once it closed, the reply's rows are shown.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The old row must be gone this time, which shows that the rows were rebuilt from the held
    // reply and not just left standing.
    QVERIFY(paying.isNull());
    QCOMPARE(rows("listWidgetUndone"), 8);
}

KUVO_TEST_MAIN(tst_FormMyOrder)
#include "tst_FormMyOrder.moc"
