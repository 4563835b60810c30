/*
 * Drives the recharge page through its buttons and amount field and compares the orders and status
 * queries that reach the simulated platform with what the page shows. Tests that need a running
 * countdown call createPage(), which puts the poll on a clock of the test's own and waits for the
 * page's first order; tick() then moves that clock and calls the page's timer slot. Scripts and
 * dialog closers have to be in place before the step that triggers them. Waits after an expected
 * result are there to catch extra orders or late replies.
 */
#include "PaymentsWorld.h"

#include "SimPayments.h"

#include "core/LoginState.h"
#include "payments/FormRechargeCenter.h"
#include "payments/QrPayPoll.h"

#include "ModalCloser.h"
#include "NoticeRecorder.h"
#include "TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using Order = QPair<QString, QString>;   // urhMoney, urhPayway
// The Order alias keeps the pair's comma out of the macro, which would read it as a second
// argument.
Q_DECLARE_METATYPE(QList<Order>)

// The recharge page against the simulator: one order per change of amount or pay way,
// codes matched to their order, the countdown and its status queries, and a payment
// that brings the notice and the balance.
class tst_FormRechargeCenter : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pageActionsPostOneOrderEach_data();
    void pageActionsPostOneOrderEach();
    void repliesInReverseOrderKeepTheLatestOrder();
    void countdownQueriesEveryFifthSecondAndEndsOnTheSixtyFirstTick();
    void paidOrderShowsItsOwnAmountAndTheNewBalance();
    void paidReplyOfAReplacedOrderShowsNothing();
    void refusedOrderLeavesTheCodeAndPolling();

private:
    QList<Order> postedOrders() const;
    void createPage();
    void tick();
    QPushButton *button(const char *name) const { return m_page->findChild<QPushButton *>(name); }
    QLabel *label(const char *name) const { return m_page->findChild<QLabel *>(name); }
    QLineEdit *amountField() const { return m_page->findChild<QLineEdit *>("lineEditUserAmount"); }
    // Counts requests received by the platform, so a query shows up here a little after the tick
    // that sent it.
    int statusQueries() const { return m_world.requests("orders", "queryRechargeList").size(); }

    PaymentsWorld m_world;
    std::unique_ptr<FormRechargeCenter> m_page;
    std::unique_ptr<NoticeRecorder> m_notices;
    // The poll's clock in milliseconds. It stands still between calls of tick(), so the slow waits
    // of a test do not use up the countdown.
    qint64 m_nowMs = 0;
};

void tst_FormRechargeCenter::initTestCase()
{
    QVERIFY(m_world.isReady());
}

// Makes no page: a test may have to script the reply to the page's first order, which goes out
// without any action of the test.
void tst_FormRechargeCenter::init()
{
    m_world.reset();
    m_notices = std::make_unique<NoticeRecorder>();
}

void tst_FormRechargeCenter::createPage()
{
    m_nowMs = 1000;
    m_page = std::make_unique<FormRechargeCenter>();
    // Set before the event loop runs again, so the countdown, which starts with the first order's
    // reply, takes its start from the test's clock.
    m_page->payPoll()->setClock([this] { return m_nowMs; });
    m_page->show();
    // The page asks for its first code by itself.
    QTRY_VERIFY(m_page->payPoll()->isRunning());
}

void tst_FormRechargeCenter::cleanup()
{
    m_page.reset();
    m_notices.reset();
}

// Reduces each request to amount and pay way. The expected object borrows these two from the
// request itself, so the comparison covers the other fields and any extra one. A mismatch adds an
// "unexpected" entry with the whole request, which makes the caller's comparison fail and print
// it.
QList<Order> tst_FormRechargeCenter::postedOrders() const
{
    QList<Order> orders;
    for (const QJsonObject &params : m_world.requests("orders", "addRechargeInfo")) {
        orders << Order(params["urhMoney"].toString(), params["urhPayway"].toString());
        if (params != QJsonObject{{"uiId", "1001"}, {"ticketId", g_strTicketId}, {"urhMoney", params["urhMoney"]},
                                  {"urhPayway", params["urhPayway"]}, {"type", "1"}})
            orders << Order("unexpected", QJsonDocument(params).toJson());
    }
    return orders;
}

// The clock moves first, because the slot works out the time left from it. The slot is called by
// name and runs before invokeMethod returns, so the label can be read right away.
void tst_FormRechargeCenter::tick()
{
    m_nowMs += 1000;
    QMetaObject::invokeMethod(m_page.get(), "slot_timer_query_order_status");
}

// Pay way "2" is Alipay and "1" WeChat Pay. Pressing a preset or pay way that is already checked
// orders again, while a text that is not a plain whole number above zero orders nothing.
void tst_FormRechargeCenter::pageActionsPostOneOrderEach_data()
{
    // Actions: "click:<button>", "text:<whole new text>", "type:<keys>" (after clearing).
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QList<Order>>("orders");   // after the page's own first order
    QTest::newRow("nothing") << QStringList() << QList<Order>();
    QTest::newRow("preset 50 over 20") << QStringList{"click:pushButton50"} << QList<Order>{{"50", "2"}};
    QTest::newRow("preset 20 over 20") << QStringList{"click:pushButton20"} << QList<Order>{{"20", "2"}};
    // Each key changes the text, and each text is a valid amount, so three keys make three orders.
    QTest::newRow("typing 120") << QStringList{"type:120"} << QList<Order>{{"1", "2"}, {"12", "2"}, {"120", "2"}};
    QTest::newRow("zero") << QStringList{"text:0"} << QList<Order>();
    QTest::newRow("leading zero") << QStringList{"text:01"} << QList<Order>();
    QTest::newRow("letters") << QStringList{"text:12a"} << QList<Order>();
    QTest::newRow("empty") << QStringList{"text:"} << QList<Order>();
    QTest::newRow("WeChat Pay") << QStringList{"click:pushButtonWeixin"} << QList<Order>{{"20", "1"}};
    QTest::newRow("checked Alipay again") << QStringList{"click:pushButtonAliPay"} << QList<Order>{{"20", "2"}};
    // Traced: the preset orders 500 by way 2, "12a" orders nothing, and the change of pay way
    // orders once more with the preset's 500, since the field holds no usable amount.
    QTest::newRow("pay way over bad text takes the preset once")
        << QStringList{"click:pushButton500", "text:12a", "click:pushButtonWeixin"}
        << QList<Order>{{"500", "2"}, {"500", "1"}};
}

void tst_FormRechargeCenter::pageActionsPostOneOrderEach()
{
    QFETCH(QStringList, actions);
    QFETCH(QList<Order>, orders);
    createPage();
    for (const QString &action : actions) {
        const QString what = action.section(':', 1);
        if (action.startsWith("click:")) {
            button(qPrintable(what))->click();
        } else if (action.startsWith("text:")) {
            amountField()->setText(what);
        } else {
            // Clearing leaves an empty text, which orders nothing, so the orders counted are those
            // of the keys.
            amountField()->clear();
            QTest::keyClicks(amountField(), what);
        }
    }
    // The page's own first order. It goes in before last() is read below, which would have nothing
    // to return for the "nothing" row.
    orders.prepend(Order("20", "2"));
    // Each order travels on a connection of its own, so the platform may see them in
    // any order; what counts is which orders and how many.
    const QString lastAmount = orders.last().first;
    const QString lastWay = orders.last().second;
    std::sort(orders.begin(), orders.end());
    const auto posted = [this] {
        QList<Order> sorted = postedOrders();
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    };
    QTRY_COMPARE(posted(), orders);
    // The right orders are in; this pause gives a surplus one the time to arrive before the second
    // comparison.
    QTest::qWait(200);
    QCOMPARE(posted(), orders);
    // The code on screen is the last order's.
    QTRY_COMPARE(label("labelMoney")->text(), lastAmount);
    QCOMPARE(label("labelAppPayType")->text(), lastWay == "2" ? QStringLiteral("支付宝APP") : QStringLiteral("微信APP"));
    QVERIFY(!label("labelQRCode")->pixmap()->isNull());
}

// Covers a reply that arrives after that of a newer order: it must not put its code on screen or
// become the order being watched.
void tst_FormRechargeCenter::repliesInReverseOrderKeepTheLatestOrder()
{
    // The page's first order answers last.
    m_world.platform.script("mbs", "orders", "addRechargeInfo",
                            FakeReply::json(FakePlatform::okReply(QJsonObject{{"orderId", "SLOW"}, {"qrCode", "x"}}))
                                .delayed(300));
    // createPage() would not do here, as it waits for the poll to run and so for the slow reply
    // itself.
    m_page = std::make_unique<FormRechargeCenter>();
    // The first request must have reached the platform before the click, or the second order could
    // take the slow reply meant for it.
    QTRY_COMPARE(m_world.requests("orders", "addRechargeInfo").size(), 1);
    button("pushButton50")->click();
    QTRY_VERIFY(m_page->payPoll()->isRunning());
    const QString latest = m_page->payPoll()->orderId();
    // Longer than the 300 ms delay, so the slow reply has come in by the time of the checks.
    QTest::qWait(500);
    QCOMPARE(m_page->payPoll()->orderId(), latest);
    QVERIFY(latest != "SLOW");
    QCOMPARE(label("labelMoney")->text(), QStringLiteral("50"));
}

void tst_FormRechargeCenter::countdownQueriesEveryFifthSecondAndEndsOnTheSixtyFirstTick()
{
    createPage();
    QStringList queriedAt;
    // Tick i shows 60 - i in two digits, so tick 5 shows "55" and queries, and tick 60 shows "00"
    // and still queries: 60 / 5 = 12 queries.
    for (int i = 1; i <= 60; ++i) {
        tick();
        const QString shown = label("labelTimeLeaps")->text();
        if (shown.toInt() % 5 == 0)
            queriedAt << shown;
        // A query of a tick that should not ask would show up here at the next check.
        QTRY_COMPARE(statusQueries(), queriedAt.size());
        QVERIFY2(m_page->payPoll()->isRunning(), qPrintable(QString::number(i)));
    }
    QCOMPARE(queriedAt, (QStringList{"55", "50", "45", "40", "35", "30", "25", "20", "15", "10", "05", "00"}));
    // The sixty-first tick ends the countdown without another query and sets the label back to 60.
    tick();
    QVERIFY(!m_page->payPoll()->isRunning());
    QCOMPARE(label("labelTimeLeaps")->text(), QStringLiteral("60"));
    QTest::qWait(100);
    QCOMPARE(statusQueries(), 12);
    for (const QJsonObject &query : m_world.requests("orders", "queryRechargeList"))
        QCOMPARE(query, (QJsonObject{{"flag", "1"}, {"orderId", m_page->payPoll()->orderId()},
                                     {"urhStatus", "1"}, {"isFz", "0"}}));
    QVERIFY(m_notices->texts().isEmpty());
}

void tst_FormRechargeCenter::paidOrderShowsItsOwnAmountAndTheNewBalance()
{
    createPage();
    QVERIFY(m_world.services->payments()->pay(m_page->payPoll()->orderId()));
    // The field changes after the order went out: the notice tells the order's amount.
    {
        // Without the blocker the new text would order 77 and replace the order that was just
        // paid.
        const QSignalBlocker quiet(amountField());
        amountField()->setText("77");
    }
    QString shownAmount;
    ModalCloser::whenShown([&shownAmount](QWidget *notice) {
        shownAmount = notice->findChild<QLabel *>("labelAmount")->text();
        static_cast<QDialog *>(notice)->reject();
    });
    // The fifth tick is the first that queries, and its reply reports the payment.
    for (int i = 0; i < 5; ++i)
        tick();
    QTRY_COMPARE(shownAmount, QStringLiteral("20"));
    // The simulator's 500 yuan plus the 20 of this order.
    QTRY_COMPARE(g_dBalance, 520.0);
    QVERIFY(!m_page->payPoll()->isRunning());
    QCOMPARE(label("labelTimeLeaps")->text(), QStringLiteral("60"));
    QVERIFY(m_notices->texts().isEmpty());
}

// Here a row in the reply, even an empty one, means paid. The page has to match the reply to the
// order it was asked for, not to the one being watched when it arrives.
void tst_FormRechargeCenter::paidReplyOfAReplacedOrderShowsNothing()
{
    createPage();
    // The status reply of the first order is slow and says paid; a new amount replaces
    // the order meanwhile.
    m_world.platform.script("mbs", "orders", "queryRechargeList",
                            FakeReply::json(FakePlatform::okReply(QJsonObject{{"rows", QJsonArray{QJsonObject{}}}}))
                                .delayed(400));
    for (int i = 0; i < 5; ++i)
        tick();
    // The slow reply has to be bound to the first order's query before that order is replaced.
    QTRY_COMPARE(statusQueries(), 1);
    const QString first = m_page->payPoll()->orderId();
    button("pushButton50")->click();
    QTRY_VERIFY(m_page->payPoll()->orderId() != first);
    bool isNoticeShown = false;
    QPointer<ModalCloser> closer = ModalCloser::whenShown([&isNoticeShown](QWidget *notice) {
        isNoticeShown = true;
        static_cast<QDialog *>(notice)->reject();
    });
    // Twice the reply's delay of 400 ms, so a notice would have been shown by now.
    QTest::qWait(800);
    QVERIFY(!isNoticeShown);
    QVERIFY(m_page->payPoll()->isRunning());
    // The closer refers to a local variable and has not fired, so it must go before the function
    // returns. If it had already destroyed itself, the QPointer would be null and delete would do
    // nothing.
    delete closer;
}

void tst_FormRechargeCenter::refusedOrderLeavesTheCodeAndPolling()
{
    createPage();
    const QString watched = m_page->payPoll()->orderId();
    m_world.platform.script("mbs", "orders", "addRechargeInfo",
                            FakeReply::json(FakePlatform::errorReply("系统繁忙", 3)));
    button("pushButtonWeixin")->click();
    // The page shows a text of its own here, not the one in the platform's reply.
    QTRY_COMPARE(m_notices->texts(), QStringList{"支付请求失败，请重新支付！"});
    // The refused order never takes over: the earlier order stays the watched one and its amount
    // stays on screen.
    QCOMPARE(m_page->payPoll()->orderId(), watched);
    QCOMPARE(label("labelMoney")->text(), QStringLiteral("20"));
}

KUVO_TEST_MAIN(tst_FormRechargeCenter)
#include "tst_FormRechargeCenter.moc"
