/*
 * Drives the two payment dialogs by their buttons against the simulator and checks what the user
 * sees, what was sent and what money moved. init() gives each test a fresh world and notice
 * recorder. A test may script one reply before it presses a button; otherwise the simulator
 * answers. Replies arrive through the event loop, so results are awaited before they are compared.
 * Code payments are advanced by emitting the poll's tick by hand, after the simulator has or has
 * not been told of the payment.
 */
#include "PaymentsWorld.h"
#include "SimCoursePurchase.h"
#include "SimPayments.h"

#include "core/CourseInfo.h"
#include "core/LoginState.h"
#include "payments/DialogBuyCourse.h"
#include "payments/DialogContinueOrderPay.h"
#include "payments/QrPayPoll.h"
#include "payments/WidgetBuyCoupon.h"

#include "NoticeRecorder.h"
#include "TestMain.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace {

constexpr int kPricedCourse = 2002;   // 99 yuan in the seed
constexpr int kGeometryCoupon = 8002; // 30 yuan, the second coupon row of that course

// Only the id, the name and the two prices are filled in; the other fields keep their defaults.
CourseInfo seededCourse(const SimDataSet &data)
{
    CourseInfo course;
    const QJsonObject seed = data.course(kPricedCourse);
    course.ciId = kPricedCourse;
    course.ciName = seed["ciName"].toString();
    course.ciPrice = seed["ciPrice"].toString().toDouble();
    course.markingPrice = seed["markingPrice"].toString().toDouble();
    return course;
}

} // namespace

// Paying for a course and for an open order against the simulator: every pay way
// against every kind of reply, the purchase record after a balance payment, and the
// QR codes paid on the simulator's pay page.
class tst_CoursePayment : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void purchaseWayAgainstReply_data();
    void purchaseWayAgainstReply();
    void balancePurchaseWithCouponIsRecorded();
    void balancePaidEndsAcceptedWhateverTheWayOut_data();
    void balancePaidEndsAcceptedWhateverTheWayOut();
    void qrPurchasePaidOnTheSimulator();
    void switchingToBalanceWhilePollingStopsTheCode();
    void doubleClickPlacesOneOrder();
    void qrGivesUpAfterSixtySeconds();
    void openOrderWayAgainstReply_data();
    void openOrderWayAgainstReply();
    void openOrderPaidByCode();

private:
    // The name must match an object name in the dialog: findChild() gives null otherwise, and the
    // callers use the result directly.
    QPushButton *button(QWidget &dialog, const char *name) { return dialog.findChild<QPushButton *>(name); }
    // Opens the QR order's pay address on the simulator, as the payer's phone would.
    void payOnSimulator(const QString &orderId);
    void chooseCoupon(DialogBuyCourse &dialog, int sucId);

    // One world serves all tests, so the platform's address stays the same; init() resets what it
    // holds.
    PaymentsWorld m_world;
    std::unique_ptr<NoticeRecorder> m_notices;
};

void tst_CoursePayment::initTestCase()
{
    // A failure in initTestCase() makes QtTest skip all the tests, so none runs on a world without
    // its seed.
    QVERIFY(m_world.isReady());
    g_strAppDataPath = QDir::homePath() + "/AppData/Local/KuvoRuVuvuza/";
    g_pSettings = new QSettings(g_strAppDataPath + "config.ini", QSettings::IniFormat);
}

void tst_CoursePayment::init()
{
    m_world.reset();
    // The page that tells the public address is served by the fake platform too, so the purchase
    // record gets a known address. The setting needs the platform's host and port, which are known
    // once it listens.
    g_pSettings->setValue("set/ipPageUrl",
                          QStringLiteral("http://%1%2").arg(m_world.platform.hostAndPort(), SimCoursePurchase::kIpPagePath));
    m_notices = std::make_unique<NoticeRecorder>();
}

void tst_CoursePayment::cleanup()
{
    // The old recorder goes here because init() builds the new one before it would release the
    // old, and the two would overlap.
    m_notices.reset();
}

void tst_CoursePayment::payOnSimulator(const QString &orderId)
{
    // A failing QVERIFY leaves only this helper. The failure is recorded, but the calling test
    // runs on.
    QVERIFY(m_world.services->payments()->pay(orderId));
}

void tst_CoursePayment::chooseCoupon(DialogBuyCourse &dialog, int sucId)
{
    // The coupon rows come with a reply. More than one is awaited because the coupon used here is
    // in the second row.
    QTRY_VERIFY(dialog.findChildren<WidgetBuyCoupon *>().size() > 1);
    for (WidgetBuyCoupon *row : dialog.findChildren<WidgetBuyCoupon *>()) {
        if (row->couponId() == sucId)
            QTest::mouseClick(row->radioButton(), Qt::LeftButton);
    }
    // This also fails when no row carries the wanted id, since nothing has been clicked then.
    QCOMPARE(dialog.chosenCouponId(), sucId);
}

void tst_CoursePayment::purchaseWayAgainstReply_data()
{
    QTest::addColumn<QString>("way");           // the button pressed
    QTest::addColumn<QJsonObject>("reply");     // empty: the simulator answers
    QTest::addColumn<bool>("isReplyLost");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<bool>("isCodeShown");
    QTest::addColumn<qint64>("balanceFen");     // on the simulator afterwards
    const QJsonObject refused = FakePlatform::errorReply(QStringLiteral("余额不足，请先充值"));
    // The code alone must make this a refusal: the message is empty, and the order id in the body
    // must not be taken for success.
    const QJsonObject silentRefusal{{"code", 7}, {"msg", ""}, {"body", QJsonObject{{"orderId", "X"}}}};
    // Balances are in fen: 500 yuan are 50000, and the course at 99 yuan leaves 50000 - 9900 =
    // 40100. The rows that do not pay from the balance keep 50000.
    QTest::newRow("balance, confirmed") << "PButtonPay" << QJsonObject() << false << "支付成功！" << false
                                        << qint64(40100);
    QTest::newRow("balance, refused") << "PButtonPay" << refused << false << "余额不足，请先充值" << false
                                      << qint64(50000);
    QTest::newRow("balance, code without text") << "PButtonPay" << silentRefusal << false
                                                << "支付请求失败，请重新支付！" << false << qint64(50000);
    QTest::newRow("balance, no reply") << "PButtonPay" << QJsonObject() << true << "网络异常，获取用户列表失败！"
                                       << false << qint64(50000);
    QTest::newRow("WeChat, code") << "PButtonWeChat" << QJsonObject() << false << "" << true << qint64(50000);
    QTest::newRow("Alipay, code") << "PButtonAlipay" << QJsonObject() << false << "" << true << qint64(50000);
    QTest::newRow("WeChat, code without text") << "PButtonWeChat" << silentRefusal << false
                                               << "支付请求失败，请重新支付！" << false << qint64(50000);
    QTest::newRow("Alipay, refused") << "PButtonAlipay" << refused << false << "余额不足，请先充值" << false
                                     << qint64(50000);
}

void tst_CoursePayment::purchaseWayAgainstReply()
{
    QFETCH(QString, way);
    QFETCH(QJsonObject, reply);
    QFETCH(bool, isReplyLost);
    QFETCH(QString, notice);
    QFETCH(bool, isCodeShown);
    QFETCH(qint64, balanceFen);
    // A lost reply is played by text that cannot be parsed, and it takes precedence over `reply`.
    // With neither, nothing is scripted and the simulator handles the order itself.
    if (isReplyLost)
        m_world.platform.script("mbs", "orders", "saveOrUpdate", FakeReply::raw("not json"));
    else if (!reply.isEmpty())
        m_world.platform.script("mbs", "orders", "saveOrUpdate", FakeReply::json(reply));
    DialogBuyCourse dialog(seededCourse(m_world.data), 0);
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.show();
    button(dialog, qPrintable(way))->click();
    QTRY_COMPARE(m_world.requests("orders", "saveOrUpdate").size(), 1);
    const QJsonObject order = m_world.requests("orders", "saveOrUpdate").first();
    // A purchase sends 1 for balance, 2 for WeChat and 3 for Alipay. Paying an open order numbers
    // the same ways differently, so the two lists must not be merged.
    const QString code = way == "PButtonPay" ? "1" : way == "PButtonWeChat" ? "2" : "3";
    QCOMPARE(order["noPayType"].toString(), code);
    QCOMPARE(order["flag"].toString(), QStringLiteral("1"));
    // Without a chosen coupon the parameter is left out altogether, not sent empty.
    QVERIFY(!order.contains("sucId"));
    // A row without a notice expects a code, so the running poll is the sign that the reply has
    // been handled.
    if (notice.isEmpty())
        QTRY_VERIFY(dialog.payPoll()->isRunning());
    else
        QTRY_VERIFY(m_notices->texts().contains(notice));
    const bool isPaid = notice == QStringLiteral("支付成功！");
    // The success notice comes before the dialog ends, because the purchase record is still to be
    // made. The end needs a wait of its own.
    if (isPaid)
        QTRY_COMPARE(finished.size(), 1);
    // The poll and the picture go together: a code is shown exactly while its payment is being
    // asked for.
    QCOMPARE(dialog.payPoll()->isRunning(), isCodeShown);
    QCOMPARE(!dialog.findChild<QLabel *>("labelQRCode")->pixmap(Qt::ReturnByValue).isNull(), isCodeShown);
    QCOMPARE(m_world.services->payments()->balanceFen(1001), balanceFen);
    // Only a confirmed balance payment records the purchase; every other outcome leaves
    // the dialog open for another try.
    QCOMPARE(m_world.services->coursePurchase()->visits().size(), isPaid ? 1 : 0);
    if (!isPaid) {
        QVERIFY(dialog.isVisible());
        // A code on screen is the purchase's one order until its minute is over.
        QCOMPARE(button(dialog, qPrintable(way))->isEnabled(), !isCodeShown);
    }
}

void tst_CoursePayment::balancePurchaseWithCouponIsRecorded()
{
    DialogBuyCourse dialog(seededCourse(m_world.data), 0);
    QSignalSpy finished(&dialog, &QDialog::finished);
    QSignalSpy mask(&dialog, &DialogBuyCourse::Signal_ColseShowMask);
    dialog.show();
    chooseCoupon(dialog, kGeometryCoupon);
    // The coupon takes 30 yuan off 99, and the label shows the 69 that are left.
    QCOMPARE(dialog.findChild<QLabel *>("LabelPayMoney")->text(), QStringLiteral("69"));
    button(dialog, "PButtonPay")->click();
    QVERIFY(finished.wait());
    QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
    QCOMPARE(m_world.requests("orders", "saveOrUpdate").first()["sucId"].toString(), QString::number(kGeometryCoupon));
    // The balance fell by what was payable, here and on the platform.
    QCOMPARE(m_world.services->payments()->balanceFen(1001), 50000 - 6900);
    // The local balance is in yuan: 500 - 69 = 431, the same as 43100 fen on the platform.
    QCOMPARE(g_dBalance, 431.0);
    QCOMPARE(m_notices->texts(), QStringList{"支付成功！"});
    const QJsonArray visits = m_world.services->coursePurchase()->visits();
    QCOMPARE(visits.size(), 1);
    // The record must carry the public address from the fake page and today's date, which shows
    // that the address lookup ended before the record was sent.
    const QJsonObject visit = visits.first().toObject();
    QCOMPARE(visit["nvhFromAddress"].toString(), QString(SimCoursePurchase::kPublicAddress));
    QCOMPARE(visit["nvhType"].toString(), QStringLiteral("2"));
    QCOMPARE(visit["nvhFromSource"].toString(), QStringLiteral("1"));
    QCOMPARE(visit["nvhDate"].toString(), QDate::currentDate().toString("yyyy-MM-dd"));
    QVERIFY(!visit["nvhFromIp"].toString().isEmpty());
    // The signal must come once for the whole purchase, although the payment and its record are
    // separate steps.
    QCOMPARE(mask.count(), 1);
    // The coupon is spent.
    const QJsonObject coupons = m_world.services->coursePurchase()->queryUserCoupon({{"uiId", "1001"}, {"ciId", "2002"}});
    for (const QJsonValue &row : coupons["body"]["rows"].toArray())
        QVERIFY(row["sucId"].toInt() != kGeometryCoupon);
}

void tst_CoursePayment::balancePaidEndsAcceptedWhateverTheWayOut_data()
{
    QTest::addColumn<QString>("wayOut");
    QTest::newRow("close button") << "close";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("login elsewhere") << "login";
}

// The money is taken once the balance payment is confirmed: leaving while the purchase
// record is still out (its course query is answered late) ends accepted all the same.
void tst_CoursePayment::balancePaidEndsAcceptedWhateverTheWayOut()
{
    QFETCH(QString, wayOut);
    // Thirty seconds is far longer than the test runs, so the record cannot finish by itself and
    // only the way out can end the dialog.
    m_world.platform.script("rms", "course", "findCourseinfoById",
                            FakeReply::json(FakePlatform::okReply(QJsonObject{{"niId", 1}})).delayed(30000));
    DialogBuyCourse dialog(seededCourse(m_world.data), 0);
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.show();
    button(dialog, "PButtonPay")->click();
    QTRY_COMPARE(m_world.requests("course", "findCourseinfoById").size(), 1);
    // The payment is confirmed by now, yet the dialog is still open, which is the state each way
    // out has to handle.
    QCOMPARE(finished.size(), 0);
    if (wayOut == "close")
        button(dialog, "PButtonClose")->click();
    else if (wayOut == "escape")
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else
        dialog.slot_SelfLogin();
    // There is no wait here: each way out must end the dialog within the call itself, and only
    // once.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
    QCOMPARE(m_world.services->payments()->balanceFen(1001), 40100);
}

void tst_CoursePayment::qrPurchasePaidOnTheSimulator()
{
    DialogBuyCourse dialog(seededCourse(m_world.data), 0);
    QSignalSpy finished(&dialog, &QDialog::finished);
    QSignalSpy mask(&dialog, &DialogBuyCourse::Signal_ColseShowMask);
    dialog.show();
    button(dialog, "PButtonAlipay")->click();
    QTRY_VERIFY(dialog.payPoll()->isRunning());
    // While a code is shown the balance button is hidden, so the same purchase cannot be paid in
    // both ways.
    QVERIFY(!button(dialog, "PButtonPay")->isVisible());
    // A tick before the payment finds nothing paid.
    emit dialog.payPoll()->signal_tick();
    // The first query is awaited before the payment is made; otherwise its answer could already
    // report the order as paid.
    QTRY_COMPARE(m_world.requests("orders", "queryList").size(), 1);
    QVERIFY(dialog.isVisible());
    payOnSimulator(dialog.payPoll()->orderId());
    emit dialog.payPoll()->signal_tick();
    QVERIFY(finished.wait());
    QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
    QCOMPARE(m_notices->last(), QStringLiteral("支付成功,订单号:%1。").arg(dialog.payPoll()->orderId()));
    QCOMPARE(mask.count(), 1);
    // The payer's phone has paid, so the balance in the wallet stays untouched.
    QCOMPARE(m_world.services->payments()->balanceFen(1001), 50000);
    // A code payment records nothing and asks for no balance.
    QVERIFY(m_world.services->coursePurchase()->visits().isEmpty());
    QVERIFY(m_world.requests("organization", "queryDetailByUiId").isEmpty());
}

void tst_CoursePayment::switchingToBalanceWhilePollingStopsTheCode()
{
    DialogBuyCourse dialog(seededCourse(m_world.data), 0);
    dialog.show();
    button(dialog, "PButtonWeChat")->click();
    QTRY_VERIFY(dialog.payPoll()->isRunning());
    // This button only switches the way of paying; PButtonPay is the one that takes the money. The
    // poll must have stopped when the click returns.
    button(dialog, "PButtonBalance")->click();
    QVERIFY(!dialog.payPoll()->isRunning());
    QVERIFY(!dialog.findChild<QLabel *>("labelQRCode")->isVisible());
    QVERIFY(button(dialog, "PButtonPay")->isVisible());
    QVERIFY(button(dialog, "PButtonRecharge")->isVisible());
    // The code paid after all counts no more: nobody asks for it.
    payOnSimulator(dialog.payPoll()->orderId());
    // The short wait gives a late tick or reply the chance to close the dialog, which must not
    // happen any more.
    QTest::qWait(50);
    QVERIFY(dialog.isVisible());
    QCOMPARE(m_world.services->payments()->balanceFen(1001), 50000);
}

void tst_CoursePayment::doubleClickPlacesOneOrder()
{
    // The order is answered late, so the second press comes while it is out.
    m_world.platform.script("mbs", "orders", "saveOrUpdate",
                            FakeReply::json(FakePlatform::okReply(QJsonObject{{"noGoodsId", 2002}})).delayed(300));
    DialogBuyCourse dialog(seededCourse(m_world.data), 0);
    dialog.show();
    button(dialog, "PButtonPay")->click();
    // The first press has disabled the button, and click() does nothing on a disabled one.
    button(dialog, "PButtonPay")->click();
    QVERIFY(!button(dialog, "PButtonPay")->isEnabled());
    // The lock covers the other ways of paying too, so WeChat cannot start a second order while
    // the first is out.
    QVERIFY(!button(dialog, "PButtonWeChat")->isEnabled());
    QTRY_VERIFY(m_notices->texts().contains("支付成功！"));
    // Counted after the answer, so a second order held back until then would show up as well.
    QCOMPARE(m_world.requests("orders", "saveOrUpdate").size(), 1);
    // Paid: nothing can pay again while the record runs.
    QVERIFY(!button(dialog, "PButtonPay")->isEnabled());
}

void tst_CoursePayment::qrGivesUpAfterSixtySeconds()
{
    qint64 now = 0;
    DialogBuyCourse dialog(seededCourse(m_world.data), 0);
    // The clock is replaced before the code is ordered, so that the poll starts at 0. The lambda
    // refers to `now`, which is declared before the dialog and so outlives it.
    dialog.payPoll()->setClock([&now] { return now; });
    dialog.show();
    button(dialog, "PButtonWeChat")->click();
    QTRY_VERIFY(dialog.payPoll()->isRunning());
    now = 60000;   // exactly the limit: still waiting
    emit dialog.payPoll()->signal_tick();
    QVERIFY(dialog.payPoll()->isRunning());
    // The limit must be passed, not just reached: 60000 ms still waits and 64000 gives up.
    now = 64000;
    emit dialog.payPoll()->signal_tick();
    QTRY_COMPARE(m_notices->last(), QStringLiteral("订单超时，支付失败！"));
    QVERIFY(!dialog.payPoll()->isRunning());
    QVERIFY(button(dialog, "PButtonPay")->isVisible());
    QVERIFY(!dialog.findChild<QLabel *>("labelQRCode")->isVisible());
    // The chosen way stays marked after the timeout although the view has gone back to the pay
    // buttons.
    QVERIFY(button(dialog, "PButtonWeChat")->isChecked());
    // Both ticks asked for the order all the same.
    QTRY_COMPARE(m_world.requests("orders", "queryList").size(), 2);
}

void tst_CoursePayment::openOrderWayAgainstReply_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<bool>("isAccepted");
    QTest::addColumn<bool>("isCodeShown");
    QTest::addColumn<QString>("payType");
    QTest::addColumn<qint64>("balanceFen");
    const QJsonObject refused = FakePlatform::errorReply(QStringLiteral("余额不足，请先充值"));
    // The order costs 199 yuan, so a confirmed payment leaves 50000 - 19900 = 30100 fen. Here
    // payType is 3 for balance, 1 for WeChat and 2 for Alipay, unlike noPayType in a purchase.
    QTest::newRow("balance, confirmed") << "PButtonBalance" << QJsonObject() << true << false << "3"
                                        << qint64(30100);
    QTest::newRow("balance, refused") << "PButtonBalance" << refused << false << false << "3" << qint64(50000);
    QTest::newRow("balance, code without text")
        << "PButtonBalance" << QJsonObject{{"code", 3}, {"msg", ""}} << false << false << "3" << qint64(50000);
    QTest::newRow("WeChat, code") << "PButtonWeChat" << QJsonObject() << false << true << "1" << qint64(50000);
    QTest::newRow("Alipay, code") << "PButtonAlipay" << QJsonObject() << false << true << "2" << qint64(50000);
}

void tst_CoursePayment::openOrderWayAgainstReply()
{
    QFETCH(QString, way);
    QFETCH(QJsonObject, reply);
    QFETCH(bool, isAccepted);
    QFETCH(bool, isCodeShown);
    QFETCH(QString, payType);
    QFETCH(qint64, balanceFen);
    if (!reply.isEmpty())
        m_world.platform.script("mbs", "orders", "toPay", FakeReply::json(reply));
    DialogContinueOrderPay dialog("NO20260001", 199);
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.show();
    // This dialog takes two steps: the first button picks the way and pushButtonPay sends the
    // request. In DialogBuyCourse the WeChat and Alipay buttons place the order themselves.
    button(dialog, qPrintable(way))->click();
    button(dialog, "pushButtonPay")->click();
    button(dialog, "pushButtonPay")->click();   // a double click pays once
    QTRY_COMPARE(m_world.requests("orders", "toPay").size(), 1);
    QCOMPARE(m_world.requests("orders", "toPay").first()["payType"].toString(), payType);
    // Each outcome has its own sign that the reply was handled: the dialog ends, the poll runs, or
    // the pay button can be pressed again after a refusal.
    if (isAccepted)
        QTRY_COMPARE(finished.size(), 1);
    else if (isCodeShown)
        QTRY_VERIFY(dialog.payPoll()->isRunning());
    else
        QTRY_VERIFY(button(dialog, "pushButtonPay")->isEnabled());
    QCOMPARE(finished.size(), isAccepted ? 1 : 0);
    QCOMPARE(dialog.findChild<QLabel *>("labelQRCode")->isVisible(), isCodeShown);
    QCOMPARE(m_world.services->payments()->balanceFen(1001), balanceFen);
    // The count is repeated after the reply, because the second click's request might have gone
    // out after the first check.
    QCOMPARE(m_world.requests("orders", "toPay").size(), 1);
}

void tst_CoursePayment::openOrderPaidByCode()
{
    DialogContinueOrderPay dialog("NO20260001", 199);
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.show();
    button(dialog, "PButtonWeChat")->click();
    button(dialog, "pushButtonPay")->click();
    QTRY_VERIFY(dialog.payPoll()->isRunning());
    // The pay button is hidden while the code is shown, so the order cannot be sent again.
    QVERIFY(!button(dialog, "pushButtonPay")->isVisible());
    payOnSimulator(dialog.payPoll()->orderId());
    emit dialog.payPoll()->signal_tick();
    QVERIFY(finished.wait());
    QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
    // The notice names the open order's own number: paying by code continues that order and does
    // not create a new one.
    QCOMPARE(m_notices->last(), QStringLiteral("支付成功,订单号:NO20260001。"));
}

KUVO_TEST_MAIN(tst_CoursePayment)
#include "tst_CoursePayment.moc"
