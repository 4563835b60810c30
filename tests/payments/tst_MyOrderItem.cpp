/*
 * Tests an order row and the payment dialog it opens, first by what they show and then by what
 * they signal and send. The row is filled through setOrder() and followed by its signals; the
 * dialog is built with an order number and a price, and pressing its button sends a toPay request
 * to the simulated platform. A confirmed payment leads on to a balance query and then to the
 * dialog's accepted end, while a refusal leaves it open. init() resets the world, so each test
 * that pays starts from a balance of 500 yuan.
 */
#include "PaymentsWorld.h"

#include "SimPayments.h"

#include "core/LoginState.h"
#include "payments/DialogContinueOrderPay.h"
#include "payments/MyOrderItem.h"

#include "ModalCloser.h"
#include "NoticeRecorder.h"
#include "TestMain.h"

#include <QLabel>
#include <QPushButton>

// The order row and the payment of its open order by balance, against the simulator's
// orders: what the row shows, what it tells its page, and that only a payment the
// platform confirmed ends the dialog accepted.
class tst_MyOrderItem : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void rowShowsTheOrder_data();
    void rowShowsTheOrder();
    void removeAsksForTheOrdersDeletion();
    void continueTellsThePageInOrder_data();
    void continueTellsThePageInOrder();
    void dialogShowsTheOrderAndTheBalance();
    void refusedPaymentShowsItsTextAndStaysOpen_data();
    void refusedPaymentShowsItsTextAndStaysOpen();
    void refusalWithoutTextIsNoPayment();
    void failedBalanceRefreshStillEndsThePaidOrder();

private:
    // Returns before the platform has answered, so the caller has to wait for a notice, a request
    // or the dialog's end.
    void pay(DialogContinueOrderPay &dialog) { dialog.findChild<QPushButton *>("pushButtonPay")->click(); }
    // The query that reads the new balance is sent after a confirmed payment, so its count tells
    // whether the dialog took a reply for a payment.
    int balanceRefreshes() const { return m_world.requests("organization", "queryDetailByUiId").size(); }

    PaymentsWorld m_world;
    std::unique_ptr<NoticeRecorder> m_notices;
};

void tst_MyOrderItem::initTestCase()
{
    QVERIFY(m_world.isReady());
}

void tst_MyOrderItem::init()
{
    m_world.reset();
    m_notices = std::make_unique<NoticeRecorder>();
}

void tst_MyOrderItem::cleanup()
{
    m_notices.reset();
}

// Pay status 0 is what makes an order payable; the paid codes 1 and 3 hide the button. The million
// is there for the number format: with the default six digits 1234567.8 would read 1.23457e+06.
void tst_MyOrderItem::rowShowsTheOrder_data()
{
    QTest::addColumn<int>("payStatus");
    QTest::addColumn<double>("money");
    QTest::addColumn<bool>("canContinue");
    QTest::addColumn<QString>("moneyText");
    QTest::newRow("unpaid") << 0 << 20.0 << true << "20元";
    QTest::newRow("paid") << 1 << 12.5 << false << "12.5元";
    QTest::newRow("paid by another code") << 3 << 0.5 << false << "0.5元";
    QTest::newRow("a million") << 0 << 1234567.8 << true << "1234567.8元";
}

void tst_MyOrderItem::rowShowsTheOrder()
{
    QFETCH(int, payStatus);
    QFETCH(double, money);
    QFETCH(bool, canContinue);
    QFETCH(QString, moneyText);
    MyOrderItem row;
    row.setOrder(1, 42, "NO42", payStatus, "几何入门", money, QDateTime(QDate(2019, 3, 1), QTime(8, 5, 9)), 2002);
    QCOMPARE(row.orderId(), 42);
    QCOMPARE(row.findChild<QLabel *>("labelOrderId")->text(), QStringLiteral("NO42"));
    QCOMPARE(row.findChild<QLabel *>("labelCourseName")->text(), QStringLiteral("几何入门"));
    QCOMPARE(row.findChild<QLabel *>("labelMoney")->text(), moneyText);
    QCOMPARE(row.findChild<QLabel *>("labelDateTime")->text(), QStringLiteral("2019-03-01 08:05:09"));
    // The row is never shown, so isVisible() would be false for every child; isVisibleTo() tells
    // what the row itself has hidden. The separator goes together with the button.
    QCOMPARE(row.findChild<QPushButton *>("pushButtonContinue")->isVisibleTo(&row), canContinue);
    QCOMPARE(row.findChild<QLabel *>("labelSplit")->isVisibleTo(&row), canContinue);
    QVERIFY(row.findChild<QPushButton *>("pushButtonRemove")->isVisibleTo(&row));
}

void tst_MyOrderItem::removeAsksForTheOrdersDeletion()
{
    MyOrderItem row;
    row.setOrder(1, 42, "NO42", 0, "几何入门", 20, QDateTime(), 2002);
    QSignalSpy removed(&row, &MyOrderItem::signal_my_order_item_remove);
    row.findChild<QPushButton *>("pushButtonRemove")->click();
    QCOMPARE(removed.size(), 1);
    // The signal carries the order's id, 42, by which the page finds the order to delete, and not
    // the number "NO42".
    QCOMPARE(removed.first().first().toInt(), 42);
}

// The paid signal has to come between the two mask signals: the page hears of the payment while it
// is still covered.
void tst_MyOrderItem::continueTellsThePageInOrder_data()
{
    QTest::addColumn<bool>("isPaid");
    QTest::addColumn<QStringList>("told");
    QTest::newRow("closed without paying") << false << QStringList{"mask on", "mask off"};
    QTest::newRow("paid") << true << QStringList{"mask on", "paid 1", "mask off"};
}

void tst_MyOrderItem::continueTellsThePageInOrder()
{
    QFETCH(bool, isPaid);
    QFETCH(QStringList, told);
    MyOrderItem row;
    // Uses an open order that the simulator knows, with its real price, because the paid case goes
    // through to the platform.
    row.setOrder(1, 1, "NO20260001", 0, "初二数学提高班", 199, QDateTime(), 2001);
    QStringList seen;
    connect(&row, &MyOrderItem::Signal_SubShowMask, this,
            [&seen](bool state) { seen << (state ? "mask on" : "mask off"); });
    connect(&row, &MyOrderItem::signal_my_order_item_paid, this,
            [&seen](int noId) { seen << QStringLiteral("paid %1").arg(noId); });
    // Not expected in either case; it is recorded so that a payment reported as a removal would
    // show up in the list.
    connect(&row, &MyOrderItem::signal_my_order_item_remove, this, [&seen](int) { seen << "removed"; });
    if (isPaid)
        ModalCloser::clickButton("pushButtonPay");
    else
        ModalCloser::clickButton("PButtonClose");
    // Runs the dialog to its end, so the list is complete when the click returns. That is why the
    // closer is armed above.
    row.findChild<QPushButton *>("pushButtonContinue")->click();
    QCOMPARE(seen, told);
}

void tst_MyOrderItem::dialogShowsTheOrderAndTheBalance()
{
    // Set before the dialog is built, since the dialog puts the balance on its button while it is
    // being constructed.
    g_dBalance = 1234567.8;
    DialogContinueOrderPay dialog("NO7", 0.5);
    QCOMPARE(dialog.findChild<QLabel *>("labelOrderNo")->text(), QStringLiteral("NO7"));
    QCOMPARE(dialog.findChild<QLabel *>("labelPrice")->text(), QStringLiteral("0.5"));
    QCOMPARE(dialog.findChild<QPushButton *>("PButtonBalance")->text(), QStringLiteral("余额\n1234567.8"));
    QVERIFY(dialog.findChild<QPushButton *>("PButtonBalance")->isChecked());
}

// A reply that is not JSON gets the client's network text, while the platform's own refusals are
// shown word for word.
void tst_MyOrderItem::refusedPaymentShowsItsTextAndStaysOpen_data()
{
    QTest::addColumn<QString>("orderNo");
    QTest::addColumn<bool>("isReplyLost");
    QTest::addColumn<QString>("notice");
    QTest::newRow("no reply") << "NO20260001" << true << "网络异常，请求失败！";
    QTest::newRow("paid already") << "NO20260002" << false << "订单不存在或已支付";
    QTest::newRow("unknown order") << "NO1" << false << "订单不存在或已支付";
}

void tst_MyOrderItem::refusedPaymentShowsItsTextAndStaysOpen()
{
    QFETCH(QString, orderNo);
    QFETCH(bool, isReplyLost);
    QFETCH(QString, notice);
    if (isReplyLost)
        m_world.platform.script("mbs", "orders", "toPay", FakeReply::raw("not json"));
    DialogContinueOrderPay dialog(orderNo, 99.5);
    dialog.show();
    pay(dialog);
    QTRY_COMPARE(m_notices->texts(), QStringList{notice});
    QVERIFY(dialog.isVisible());
    // Neither side has moved: no balance was asked for, and the simulator still holds the full
    // 50000 fen.
    QCOMPARE(balanceRefreshes(), 0);
    QCOMPARE(m_world.services->payments()->balanceFen(1001), 50000);
}

void tst_MyOrderItem::refusalWithoutTextIsNoPayment()
{
    // The first press is refused without a text, the second goes through: only the
    // second may refresh the balance and end the dialog.
    m_world.platform.script("mbs", "orders", "toPay", FakeReply::json(FakePlatform::errorReply(QString(), 7)));
    DialogContinueOrderPay dialog("NO20260001", 199);
    // Watches from before the first press, so an end of the dialog caused by the refusal would be
    // recorded too.
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.show();
    pay(dialog);
    QTRY_COMPARE(m_world.requests("orders", "toPay").size(), 1);
    // The button stays off while the request is out: press again once the refusal came.
    QTRY_VERIFY(dialog.findChild<QPushButton *>("pushButtonPay")->isEnabled());
    pay(dialog);
    QVERIFY(finished.wait());
    QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
    // One refresh for two presses: the refusal, though it had no text to show, was not taken for a
    // payment.
    QCOMPARE(balanceRefreshes(), 1);
    QCOMPARE(m_world.requests("orders", "toPay").size(), 2);
    QCOMPARE(g_dBalance, 301.0);
    QVERIFY(m_notices->texts().isEmpty());
}

void tst_MyOrderItem::failedBalanceRefreshStillEndsThePaidOrder()
{
    // The platform took the money: a balance that cannot be read is told, and the
    // order still leaves the unpaid list instead of inviting a second payment.
    m_world.platform.script("aas", "organization", "queryDetailByUiId",
                            FakeReply::json(FakePlatform::errorReply("机构不存在")));
    DialogContinueOrderPay dialog("NO20260001", 199);
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.show();
    pay(dialog);
    QVERIFY(finished.wait());
    QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
    // The failed refresh is told with the platform's text, yet the dialog has ended as accepted.
    QCOMPARE(m_notices->texts(), QStringList{"机构不存在"});
    // The client keeps the old 500 because it could not read a new balance, while the simulator is
    // already down to 50000 - 19900 = 30100 fen.
    QCOMPARE(g_dBalance, 500.0);
    QCOMPARE(m_world.services->payments()->balanceFen(1001), 30100);
    // The failed refresh must not send the payment again.
    QCOMPARE(m_world.requests("orders", "toPay").size(), 1);
}

KUVO_TEST_MAIN(tst_MyOrderItem)
#include "tst_MyOrderItem.moc"
