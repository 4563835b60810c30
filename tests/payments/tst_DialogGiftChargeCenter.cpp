/*
 * Drives the recharge dialog through its own widgets while the platform's answers and the clock
 * are under the test's control. Confirming an amount posts an order, the reply's code and order
 * number start the watch in payPoll(), and each tick asks for that order's status. A paid status
 * leads to a balance request, whose answer reaches the label and g_dBalance. init() builds a fresh
 * dialog with default routes, and a test then overrides single replies before the step that
 * triggers them.
 */
#include "PaymentsWorld.h"

#include "core/LoginState.h"
#include "payments/DialogGiftChargeCenter.h"
#include "payments/QrPayPoll.h"

#include "NoticeRecorder.h"
#include "TestMain.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Lets a FakeReply be a column of a data table, which QTest stores as a QVariant.
Q_DECLARE_METATYPE(FakeReply)

// The recharge dialog against the fake platform: orders as typed, codes matched to
// their order, the watch on the payment and the balance it brings.
class tst_DialogGiftChargeCenter : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void typedAmountIsChecked_data();
    void typedAmountIsChecked();
    void confirmPostsTheAmountAsTyped_data();
    void confirmPostsTheAmountAsTyped();
    void refusedAmountPostsNothing();
    void orderReplyFailures_data();
    void orderReplyFailures();
    void onlyTheLatestOrderShowsItsCode();
    void pollingEndsOnTheEighthTick();
    void paidOrderBringsTheNewBalance();
    void latePaidReplyCountsOnlyForTheOrderWatched_data();
    void latePaidReplyCountsOnlyForTheOrderWatched();
    void balanceReplyFailures_data();
    void balanceReplyFailures();
    void closeAccepts();

private:
    void confirm(const QString &amount);
    // Confirms `amount` and waits until the reply's code shows.
    void confirmAndWatch(const QString &amount);
    void tick();
    // Looks in the current dialog, so it is usable only between init() and cleanup().
    QLabel *label(const char *name) const { return m_dialog->findChild<QLabel *>(name); }
    QPushButton *button(const char *name) const { return m_dialog->findChild<QPushButton *>(name); }

    // Declared first so that it is destroyed last, after the dialog that talks to it.
    PaymentsWorld m_world;
    std::unique_ptr<DialogGiftChargeCenter> m_dialog;
    std::unique_ptr<NoticeRecorder> m_notices;
    // The time the poll sees, in milliseconds. It stands still unless a test moves it, so the
    // payment window never depends on how fast the test runs.
    qint64 m_nowMs = 0;
    // Orders answered by the default route since init(). A scripted reply takes the route's place
    // and does not count.
    int m_orders = 0;
};

// A failure here makes Qt Test skip the test functions, which could only time out without a
// working platform.
void tst_DialogGiftChargeCenter::initTestCase()
{
    QVERIFY(m_world.isReady());
}

// Runs before each test and each data row. The routes are added anew because a test may have
// replaced them, as the paid-order test does with queryList.
void tst_DialogGiftChargeCenter::init()
{
    m_world.reset();
    m_orders = 0;
    // Each order gets its own number and code, so a test sees which reply won.
    m_world.platform.addRoute("mbs", "orders", "addRechargeInfo", [this](const QJsonObject &) {
        const QString orderId = QStringLiteral("R%1").arg(++m_orders);
        return FakePlatform::okReply(QJsonObject{{"orderId", orderId}, {"qrCode", "pay://" + orderId}});
    });
    // No rows means not paid yet, so by default the watch goes on until its window ends.
    m_world.platform.addRoute("mbs", "orders", "queryList", [](const QJsonObject &) {
        return FakePlatform::okReply(QJsonObject{{"rows", QJsonArray()}});
    });
    m_nowMs = 1000;
    m_dialog = std::make_unique<DialogGiftChargeCenter>();
    // Installed before any order is confirmed, so the start of the watch and its later ticks are
    // measured on the same clock.
    m_dialog->payPoll()->setClock([this] { return m_nowMs; });
    m_dialog->show();
    m_notices = std::make_unique<NoticeRecorder>();
}

// The dialog goes first, while the recorder is still there for it.
void tst_DialogGiftChargeCenter::cleanup()
{
    m_dialog.reset();
    m_notices.reset();
}

// Replaces whatever the field held and returns at once; the caller waits for the request or the
// notice.
void tst_DialogGiftChargeCenter::confirm(const QString &amount)
{
    m_dialog->findChild<QLineEdit *>("lineEditUserAmount")->setText(amount);
    button("pushButtonConfirm")->click();
}

// Requests add up within a test, so the new one is recognised by the count rising by one. The poll
// must not be running on entry, or the last wait would be met by the earlier order.
void tst_DialogGiftChargeCenter::confirmAndWatch(const QString &amount)
{
    const int before = m_world.requests("orders", "addRechargeInfo").size();
    confirm(amount);
    QTRY_COMPARE(m_world.requests("orders", "addRechargeInfo").size(), before + 1);
    QTRY_VERIFY(m_dialog->payPoll()->isRunning());
}

// Moves the clock 8 s and runs the timer's slot by name. Dialog and test share a thread, so the
// slot has finished on return and its label and notices can be checked without waiting; only the
// network reply is still to come.
void tst_DialogGiftChargeCenter::tick()
{
    m_nowMs += 8000;
    QMetaObject::invokeMethod(m_dialog.get(), "slot_timer_query_order_status");
}

// An empty problem means the amount is accepted. The form is judged before the value: "0.001" is
// refused for its three decimals, while "0.00" is well formed and refused as zero. An empty field
// has a message of its own.
void tst_DialogGiftChargeCenter::typedAmountIsChecked_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("problem");
    const QString form = QStringLiteral("输入不符合规范，请重新输入！");
    const QString zero = QStringLiteral("充值金额为0，请重新输入");
    QTest::newRow("whole") << "20" << "";
    QTest::newRow("one decimal") << "20.5" << "";
    QTest::newRow("two decimals") << "20.12" << "";
    QTest::newRow("leading zero") << "020" << "";
    QTest::newRow("one fen") << "0.01" << "";
    QTest::newRow("empty") << "" << "支付金额有误，请重新输入！";
    QTest::newRow("zero") << "0" << zero;
    QTest::newRow("double zero") << "00" << zero;
    QTest::newRow("zero point zero") << "0.00" << zero;
    QTest::newRow("three decimals") << "20.125" << form;
    QTest::newRow("a tenth of a fen") << "0.001" << form;
    QTest::newRow("four decimals") << "20.1234" << form;
    QTest::newRow("negative") << "-5" << form;
    QTest::newRow("exponent") << "1e5" << form;
    QTest::newRow("letters") << "abc" << form;
    QTest::newRow("trailing comma") << "20," << form;
    QTest::newRow("bare point") << "20." << form;
    QTest::newRow("blank before") << " 20" << form;
}

void tst_DialogGiftChargeCenter::typedAmountIsChecked()
{
    QFETCH(QString, amount);
    QFETCH(QString, problem);
    QCOMPARE(DialogGiftChargeCenter::amountProblem(amount), problem);
}

// urhPayway is "1" for WeChat and "2" for Alipay. The amount travels as text, so "020" keeps its
// leading zero.
void tst_DialogGiftChargeCenter::confirmPostsTheAmountAsTyped_data()
{
    QTest::addColumn<QString>("preset");   // a preset button clicked first, or none
    QTest::addColumn<QString>("typed");    // then typed over it, unless empty
    QTest::addColumn<QString>("payWay");
    QTest::addColumn<QString>("urhMoney");
    QTest::addColumn<QString>("urhPayway");
    QTest::newRow("preset 50, Alipay") << "pushButton50" << "" << "pushButtonAliPay" << "50" << "2";
    QTest::newRow("preset 1000, WeChat") << "pushButton1000" << "" << "pushButtonWeixin" << "1000" << "1";
    QTest::newRow("typed with leading zero") << "" << "020" << "pushButtonAliPay" << "020" << "2";
    QTest::newRow("typed decimals") << "pushButton500" << "12.5" << "pushButtonWeixin" << "12.5" << "1";
}

void tst_DialogGiftChargeCenter::confirmPostsTheAmountAsTyped()
{
    QFETCH(QString, preset);
    QFETCH(QString, typed);
    QFETCH(QString, payWay);
    QFETCH(QString, urhMoney);
    QFETCH(QString, urhPayway);
    // The preset is clicked before anything is typed, so the last row shows that 12.5 wins over
    // the 500 chosen earlier.
    if (!preset.isEmpty())
        button(qPrintable(preset))->click();
    if (!typed.isEmpty())
        m_dialog->findChild<QLineEdit *>("lineEditUserAmount")->setText(typed);
    button(qPrintable(payWay))->click();
    button("pushButtonConfirm")->click();

    QTRY_COMPARE(m_world.requests("orders", "addRechargeInfo").size(), 1);
    const QJsonObject sent = m_world.requests("orders", "addRechargeInfo").first();
    // Compares the whole object, so a missing, extra or differently typed field fails too; each
    // value must be a string.
    QCOMPARE(sent, (QJsonObject{{"uiId", "1001"}, {"ticketId", g_strTicketId}, {"urhMoney", urhMoney},
                                {"urhPayway", urhPayway}, {"type", "1"}}));
    // The request is recorded before its reply is handled, so the code needs a wait of its own.
    // The checks after it concern the same switch of the screen and need none.
    QTRY_VERIFY(label("labelQRCode")->isVisible());
    QVERIFY(!button("pushButtonConfirm")->isVisible());
    QCOMPARE(label("labelTips")->text(), urhPayway == "2" ? QStringLiteral("支付宝扫一扫支付")
                                                          : QStringLiteral("微信扫一扫支付"));
    QVERIFY(!label("labelQRCode")->pixmap()->isNull());
}

void tst_DialogGiftChargeCenter::refusedAmountPostsNothing()
{
    // The dialog opens with "20元" checked but "0" in the field.
    button("pushButtonConfirm")->click();
    QTRY_COMPARE(m_notices->texts(), QStringList{"充值金额为0，请重新输入"});
    confirm("20.125");
    QTRY_COMPARE(m_notices->last(), QStringLiteral("输入不符合规范，请重新输入！"));
    // Nothing signals that a request was not made, so the test allows time for a wrong one to show
    // up.
    QTest::qWait(100);
    QVERIFY(m_world.requests("orders", "addRechargeInfo").isEmpty());
}

// The platform's own words in the refusal are not shown; the user gets a fixed text. An HTTP error
// is told apart from a refusal by its notice.
void tst_DialogGiftChargeCenter::orderReplyFailures_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("notice");
    QTest::newRow("refused") << FakeReply::json(FakePlatform::errorReply("余额服务维护中", 3))
                             << "支付请求失败，请重新支付！";
    QTest::newRow("server error") << FakeReply::status(500) << "网络异常，请求失败！";
}

void tst_DialogGiftChargeCenter::orderReplyFailures()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, notice);
    m_world.platform.script("mbs", "orders", "addRechargeInfo", reply);
    confirm("20");
    QTRY_COMPARE(m_notices->texts(), QStringList{notice});
    // After either failure the dialog is back where the user can confirm again, with no code on
    // screen and no watch running.
    QVERIFY(button("pushButtonConfirm")->isVisible());
    QVERIFY(!label("labelQRCode")->isVisible());
    QVERIFY(!m_dialog->payPoll()->isRunning());
}

void tst_DialogGiftChargeCenter::onlyTheLatestOrderShowsItsCode()
{
    // The first order's reply comes last: the second order, asked for after it, keeps
    // the screen and the watch.
    m_world.platform.script("mbs", "orders", "addRechargeInfo",
                            FakeReply::json(FakePlatform::okReply(
                                QJsonObject{{"orderId", "SLOW"}, {"qrCode", "pay://SLOW"}}))
                                .delayed(300));
    confirm("20");
    // The first request must have reached the platform before the second is sent, so that the slow
    // script goes to the first order.
    QTRY_COMPARE(m_world.requests("orders", "addRechargeInfo").size(), 1);
    confirm("50");
    // The second order is R1, not R2, because the scripted first order never reached the counting
    // route.
    QTRY_COMPARE(m_dialog->payPoll()->orderId(), QStringLiteral("R1"));
    // Outlasts the 300 ms delay, so the late reply has arrived and been ignored, without a notice,
    // when the checks run.
    QTest::qWait(500);
    QCOMPARE(m_dialog->payPoll()->orderId(), QStringLiteral("R1"));
    QCOMPARE(m_dialog->payPoll()->amount(), QStringLiteral("50"));
    QVERIFY(m_notices->texts().isEmpty());
}

void tst_DialogGiftChargeCenter::pollingEndsOnTheEighthTick()
{
    confirmAndWatch("20");
    // Seven ticks make 56 s, still inside the 60 s window; the eighth makes 64 s and ends it.
    for (int i = 1; i <= 7; ++i) {
        tick();
        QCOMPARE(label("labelTips")->text(), QStringLiteral("正在进行支付..."));
        QVERIFY(m_dialog->payPoll()->isRunning());
    }
    QVERIFY(m_notices->texts().isEmpty());
    tick();   // 64 s after the code came
    QCOMPARE(m_notices->texts(), QStringList{"订单超时，支付失败！"});
    QVERIFY(!m_dialog->payPoll()->isRunning());
    QVERIFY(button("pushButtonConfirm")->isVisible());
    QVERIFY(!label("labelQRCode")->isVisible());
    // Every tick asked, the last one too, and each for the order on screen.
    QTRY_COMPARE(m_world.requests("orders", "queryList").size(), 8);
    for (const QJsonObject &query : m_world.requests("orders", "queryList"))
        QCOMPARE(query, (QJsonObject{{"flag", "1"}, {"noOrderid", "R1"}, {"noPayStatus", "1"}}));
}

void tst_DialogGiftChargeCenter::paidOrderBringsTheNewBalance()
{
    confirmAndWatch("20");
    // Takes the place of the empty default: a row in the answer means paid. It is a route and not
    // a script because the second tick below must be answered as paid as well.
    m_world.platform.addRoute("mbs", "orders", "queryList", [](const QJsonObject &params) {
        return FakePlatform::okReply(QJsonObject{{"rows", QJsonArray{QJsonObject{{"noOrderid", params["noOrderid"]}}}}});
    });
    m_world.platform.script("aas", "user", "getUserInfoById",
                            FakeReply::json(FakePlatform::okReply(QJsonObject{{"uiId", 1001}, {"blance", 520.5}})));
    tick();
    QTRY_COMPARE(m_notices->texts(), QStringList{"支付成功！"});
    QTRY_COMPARE(label("labelBalance")->text(), QStringLiteral("520.5"));
    // The balance goes to the shared global as well as to the label.
    QCOMPARE(g_dBalance, 520.5);
    QVERIFY(!m_dialog->payPoll()->isRunning());
    QVERIFY(!label("labelQRCode")->isVisible());
    QVERIFY(button("pushButtonConfirm")->isVisible());
    QVERIFY(m_dialog->isVisible());
    // A second paid reply of the same order is not a second success.
    tick();
    // Time for a second success notice to appear, if the dialog were to give one.
    QTest::qWait(200);
    QCOMPARE(m_notices->texts().size(), 1);
}

// A payment confirmed late still counts while its order is the latest, even after the time-out
// notice. Once another order has taken its place, the same reply is dropped silently.
void tst_DialogGiftChargeCenter::latePaidReplyCountsOnlyForTheOrderWatched_data()
{
    QTest::addColumn<bool>("isReplaced");
    QTest::addColumn<QStringList>("notices");
    QTest::newRow("same order after the time-out") << false
                                                   << QStringList{"订单超时，支付失败！", "支付成功！"};
    QTest::newRow("order replaced") << true << QStringList{"订单超时，支付失败！"};
}

void tst_DialogGiftChargeCenter::latePaidReplyCountsOnlyForTheOrderWatched()
{
    QFETCH(bool, isReplaced);
    QFETCH(QStringList, notices);
    confirmAndWatch("20");
    // The status reply of the last tick is slow and says paid; the window ends meanwhile.
    m_world.platform.script("mbs", "orders", "queryList",
                            FakeReply::json(FakePlatform::okReply(QJsonObject{{"rows", QJsonArray{QJsonObject{}}}}))
                                .delayed(400));
    // With the 8 s of the tick this makes 68 s, so a single tick both sends the status request and
    // ends the window.
    m_nowMs += 60000;
    tick();
    QCOMPARE(m_notices->texts(), QStringList{"订单超时，支付失败！"});
    if (isReplaced)
        confirmAndWatch("50");
    // Outlasts the 400 ms delay. In the replaced case the expected list is already complete
    // beforehand, so without the pause the check would pass before the late reply arrived.
    QTest::qWait(600);
    QTRY_COMPARE(m_notices->texts(), notices);
}

// The payment has succeeded in each row, so its notice comes first whatever the balance request
// brings. A refused balance query adds no notice, unlike a server error or a reply without the
// balance.
void tst_DialogGiftChargeCenter::balanceReplyFailures_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QStringList>("notices");
    QTest::newRow("server error") << FakeReply::status(500) << QStringList{"支付成功！", "网络异常，请求失败！"};
    QTest::newRow("refused") << FakeReply::json(FakePlatform::errorReply("用户不存在")) << QStringList{"支付成功！"};
    QTest::newRow("empty body") << FakeReply::json(FakePlatform::okReply(QJsonObject()))
                                << QStringList{"支付成功！", "查询用户余额，返回参数有误！"};
}

void tst_DialogGiftChargeCenter::balanceReplyFailures()
{
    QFETCH(FakeReply, reply);
    QFETCH(QStringList, notices);
    confirmAndWatch("20");
    m_world.platform.script("mbs", "orders", "queryList",
                            FakeReply::json(FakePlatform::okReply(QJsonObject{{"rows", QJsonArray{QJsonObject{}}}})));
    m_world.platform.script("aas", "user", "getUserInfoById", reply);
    tick();
    QTRY_COMPARE(m_world.requests("user", "getUserInfoById").size(), 1);
    // The refused row expects nothing after the success notice, so the reply needs time to be
    // handled before the list is compared.
    QTest::qWait(300);
    QTRY_COMPARE(m_notices->texts(), notices);
    // A balance that could not be read leaves the old value in both places.
    QCOMPARE(g_dBalance, 500.0);
    QCOMPARE(label("labelBalance")->text(), QStringLiteral("500"));
}

// Closing during a running watch still ends with Accepted, where the purchase dialog's close
// button rejects. The click is handled synchronously, so the result can be read at once.
void tst_DialogGiftChargeCenter::closeAccepts()
{
    confirmAndWatch("20");
    button("PButtonClose")->click();
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
}

KUVO_TEST_MAIN(tst_DialogGiftChargeCenter)
#include "tst_DialogGiftChargeCenter.moc"
