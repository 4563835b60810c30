/*
 * Drives the purchase dialog through payment by balance and by QR code and checks the requests it
 * sends, the notices it shows and whether it closes as accepted. A test opens the dialog with
 * openDialog(), waits for the owner lookup, queues the platform's next answers with script() and
 * then clicks a button. The QR tests go on through qrOrder() and tick(): the poll's time stands
 * still at m_nowMs until a test moves it, and tick() calls the dialog's timer slot by hand. The
 * login globals and the resource's price are shared by the tests, so init() sets them again before
 * each one.
 */
#include "CloudDiskWorld.h"
#include "NoticeRecorder.h"

#include "clouddisk/DialogBuyResource.h"
#include "clouddisk/ResourceNode.h"
#include "core/LoginState.h"
#include "payments/QrPayPoll.h"

#include "FakePlatform/FakeReply.h"
#include "TestMain.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

// Buying a resource of the teacher 1001 as the student 1002, by balance and by QR code,
// against scripted platform replies and a poll clock the test steps.
class tst_DialogBuyResource : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void ownerLine_data();
    void ownerLine();
    void balancePurchase();
    void balanceRefusedKeepsTheDialog();
    void doubleClickPlacesOneOrder_data();
    void doubleClickPlacesOneOrder();
    void amountsShownToTheFen();
    void balanceRefreshFailingStillAccepts();
    void qrPaidOnTheThirdPoll();
    void qrTimesOut();
    void qrPaidDuringTheTimeOutNotice();

private:
    std::unique_ptr<DialogBuyResource> openDialog(const QString &phone = "13812345678");
    void script(const QString &pathWord, const QString &service, const QString &method, const QJsonObject &reply)
    {
        m_world->platform.script(pathWord, service, method, FakeReply::json(reply));
    }
    int requestCount(const QString &method) const;
    QJsonObject lastRequest(const QString &method) const;
    static void tick(DialogBuyResource &dialog)
    {
        // The slot is called by its name as text, so renaming it still compiles; the check is what
        // reports it.
        QVERIFY(QMetaObject::invokeMethod(&dialog, "slot_timer_query_order_status"));
    }
    // A status reply without rows means the order is not paid yet; paidReply() differs by having
    // one row.
    static QJsonObject unpaid() { return FakePlatform::okReply(QJsonObject{{"rows", QJsonArray()}}); }
    static QJsonObject paidReply() { return FakePlatform::okReply(QJsonObject{{"rows", QJsonArray{QJsonObject{{"noId", 1}}}}}); }
    void qrOrder(DialogBuyResource &dialog);

    std::unique_ptr<CloudDiskWorld> m_world;
    std::unique_ptr<NoticeRecorder> m_notices;
    ResourceNode m_resource;
    // Read by the clock that openDialog() installs, so a change here is the poll's new time at
    // once.
    qint64 m_nowMs = 0;
};

void tst_DialogBuyResource::initTestCase()
{
    m_world = std::make_unique<CloudDiskWorld>();
    QVERIFY(m_world->isReady());
    m_resource.nfrId = 4011;
    m_resource.nfrName = QStringLiteral("因式分解练习.pdf");
}

void tst_DialogBuyResource::init()
{
    // Set here and not in initTestCase() because amountsShownToTheFen() changes the price of the
    // shared node.
    m_resource.nfrPrice = 12.5;
    m_world->reset();
    g_nUserId = 1002;
    g_strNickName = QStringLiteral("李同学");
    g_strTicketId = QStringLiteral("ticket-secret");
    // The purchase tests rely on this start value: 30 less the price of 12.5 leaves the 17.5 that
    // balancePurchase() expects.
    g_dBalance = 30;
    m_nowMs = 0;
    m_notices = std::make_unique<NoticeRecorder>();
}

int tst_DialogBuyResource::requestCount(const QString &method) const
{
    int count = 0;
    for (const FakeRequest &request : m_world->platform.requests())
        count += request.method == method ? 1 : 0;
    return count;
}

QJsonObject tst_DialogBuyResource::lastRequest(const QString &method) const
{
    QJsonObject found;
    // Goes on to the end, so the latest request of that method wins; with none, the result is an
    // empty object.
    for (const FakeRequest &request : m_world->platform.requests())
        if (request.method == method)
            found = request.params;
    return found;
}

std::unique_ptr<DialogBuyResource> tst_DialogBuyResource::openDialog(const QString &phone)
{
    // Both answers are queued before the dialog exists, since it looks up the owner on its own:
    // the first names the owner's user id, the second gives the name and phone for the owner line.
    script("fms", "fileResource", "findById", FakePlatform::okReply(QJsonObject{{"uiId", 1001}}));
    script("aas", "user", "getUserInfoById",
           FakePlatform::okReply(QJsonObject{{"nickName", "王老师"}, {"phone", phone}}));
    auto dialog = std::make_unique<DialogBuyResource>(&m_resource);
    // The clock captures this and reads m_nowMs at each call. It has to be in place before a QR
    // order starts the poll, or the window would be measured in real time.
    dialog->poll().setClock([this] { return m_nowMs; });
    dialog->show();
    return dialog;
}

void tst_DialogBuyResource::ownerLine_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("shown");
    QTest::newRow("eleven digits") << "13812345678" << "王老师(138****5678)的资源 因式分解练习.pdf";
    // The first three and the last four characters stay, with four stars between them however many
    // are hidden: 12345678 keeps 123 and 5678 and hides just the 4.
    QTest::newRow("eight characters") << "12345678" << "王老师(123****5678)的资源 因式分解练习.pdf";
    // Three and four make seven, so masking a phone this short would show it whole; it is replaced
    // by stars altogether, as is a missing one.
    QTest::newRow("seven characters") << "1234567" << "王老师(*****)的资源 因式分解练习.pdf";
    QTest::newRow("none") << "" << "王老师(*****)的资源 因式分解练习.pdf";
}

void tst_DialogBuyResource::ownerLine()
{
    QFETCH(QString, phone);
    QFETCH(QString, shown);
    auto dialog = openDialog(phone);
    auto *line = dialog->findChild<QPushButton *>("pushButtonSourceName");
    // The line is filled in once the owner replies arrive, so this comparison has to wait; the
    // ones below can then read directly.
    QTRY_COMPARE(line->text(), shown);
    QCOMPARE(requestCount("findById"), 1);
    QCOMPARE(dialog->findChild<QLabel *>("labelCoursePrice")->text(), QString("12.5"));
    QCOMPARE(dialog->findChild<QLabel *>("labelUsername")->text(), QString("李同学"));
    QCOMPARE(dialog->findChild<QPushButton *>("PButtonBalance")->text(), QString("余额\n30"));
}

void tst_DialogBuyResource::balancePurchase()
{
    auto dialog = openDialog();
    QTRY_COMPARE(requestCount("getUserInfoById"), 1);
    script("mbs", "orders", "saveOrUpdateResource", FakePlatform::okReply());
    // The key is spelled as the platform's reply has it, and the amount comes as text: "17.50"
    // must end up as the number 17.5 in g_dBalance.
    script("aas", "organization", "queryDetailByUiId", FakePlatform::okReply(QJsonObject{{"blance", "17.50"}}));
    QSignalSpy finished(dialog.get(), &QDialog::finished);
    dialog->findChild<QPushButton *>("pushButtonPay")->click();
    // The click only sends the order. The replies that close the dialog are handled while this
    // wait runs the event loop.
    QVERIFY(finished.wait(5000));
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QVERIFY(m_notices->texts().contains("支付成功！"));
    const QJsonObject order = lastRequest("saveOrUpdateResource");
    // Pay type 1 is the balance; qrOrder() expects 2 for WeChat. Ids travel as text.
    QCOMPARE(order.value("noPayType").toString(), QString("1"));
    QCOMPARE(order.value("noGoodsId").toString(), QString("4011"));
    QCOMPARE(order.value("uiId").toString(), QString("1002"));
    QCOMPARE(requestCount("saveOrUpdateResource"), 1);
    QCOMPARE(g_dBalance, 17.5);
}

void tst_DialogBuyResource::balanceRefusedKeepsTheDialog()
{
    auto dialog = openDialog();
    QTRY_COMPARE(requestCount("getUserInfoById"), 1);
    script("mbs", "orders", "saveOrUpdateResource", FakePlatform::errorReply("余额不足"));
    dialog->findChild<QPushButton *>("pushButtonPay")->click();
    QTRY_COMPARE(m_notices->last(), QString("余额不足"));
    // Gives a wrongly started closing or balance query time to show up before the two checks that
    // nothing happened.
    QTest::qWait(100);
    QVERIFY(dialog->isVisible());
    QCOMPARE(requestCount("queryDetailByUiId"), 0);
}

void tst_DialogBuyResource::doubleClickPlacesOneOrder_data()
{
    QTest::addColumn<QString>("second");   // pressed while the first order is out
    QTest::newRow("pay twice") << "pushButtonPay";
    QTest::newRow("pay, then WeChat") << "PButtonWeChat";
    QTest::newRow("pay, then Alipay") << "PButtonAlipay";
}

// Both presses come before the event loop runs again, so the first order is still out.
void tst_DialogBuyResource::doubleClickPlacesOneOrder()
{
    QFETCH(QString, second);
    auto dialog = openDialog();
    QTRY_COMPARE(requestCount("getUserInfoById"), 1);
    // A refusal is used because it leaves the dialog open, so the same run can check that the
    // buttons come back.
    script("mbs", "orders", "saveOrUpdateResource", FakePlatform::errorReply("余额不足"));
    dialog->findChild<QPushButton *>("pushButtonPay")->click();
    QTest::mouseClick(dialog->findChild<QPushButton *>(second), Qt::LeftButton);
    QVERIFY(!dialog->findChild<QPushButton *>("pushButtonPay")->isEnabled());
    QTRY_COMPARE(m_notices->last(), QString("余额不足"));
    // Counted after the reply has arrived, when an order sent by the second press would have been
    // logged too.
    QCOMPARE(requestCount("saveOrUpdateResource"), 1);
    // Refused: the user may try again.
    QVERIFY(dialog->findChild<QPushButton *>("pushButtonPay")->isEnabled());
    QVERIFY(dialog->findChild<QPushButton *>("PButtonWeChat")->isEnabled());
}

// Seven digits: six significant digits would show 12345.7 and 1.23457e+06.
void tst_DialogBuyResource::amountsShownToTheFen()
{
    m_resource.nfrPrice = 12345.67;
    g_dBalance = 1234567.89;
    auto dialog = openDialog();
    QTRY_COMPARE(dialog->findChild<QLabel *>("labelCoursePrice")->text(), QString("12345.67"));
    QCOMPARE(dialog->findChild<QPushButton *>("PButtonBalance")->text(), QString("余额\n1234567.89"));
}

void tst_DialogBuyResource::balanceRefreshFailingStillAccepts()
{
    auto dialog = openDialog();
    QTRY_COMPARE(requestCount("getUserInfoById"), 1);
    script("mbs", "orders", "saveOrUpdateResource", FakePlatform::okReply());
    // An empty object in place of okReply() makes the balance query fail after the order itself
    // went through. The purchase still counts, so the dialog accepts and g_dBalance keeps the old
    // 30.
    script("aas", "organization", "queryDetailByUiId", QJsonObject());
    QSignalSpy finished(dialog.get(), &QDialog::finished);
    dialog->findChild<QPushButton *>("pushButtonPay")->click();
    QVERIFY(finished.wait(5000));
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QVERIFY(m_notices->texts().contains("网络异常，获取用户列表失败！"));
    QCOMPARE(g_dBalance, 30.0);
}

// Takes an open dialog to the state where it shows a QR code and polls for payment. The order id
// R42 given here is the one the status queries must ask for later.
void tst_DialogBuyResource::qrOrder(DialogBuyResource &dialog)
{
    QTRY_COMPARE(requestCount("getUserInfoById"), 1);
    script("mbs", "orders", "saveOrUpdateResource",
           FakePlatform::okReply(QJsonObject{{"qrCode", "weixin://wxpay/bizpayurl?pr=abc"}, {"orderId", "R42"}}));
    dialog.findChild<QPushButton *>("PButtonWeChat")->click();
    // The poll starts when the order's reply has been handled, so waiting for it also makes the
    // checks on the QR label below valid.
    QTRY_VERIFY(dialog.poll().isRunning());
    QCOMPARE(lastRequest("saveOrUpdateResource").value("noPayType").toString(), QString("2"));
    auto *qr = dialog.findChild<QLabel *>("labelQRCode");
    QVERIFY(qr->isVisible());
    QVERIFY(!qr->pixmap(Qt::ReturnByValue).isNull());
    QVERIFY(!dialog.findChild<QPushButton *>("pushButtonPay")->isVisible());
}

void tst_DialogBuyResource::qrPaidOnTheThirdPoll()
{
    auto dialog = openDialog();
    qrOrder(*dialog);
    script("mbs", "orders", "queryList", unpaid());
    script("mbs", "orders", "queryList", FakePlatform::okReply(QJsonObject{{"rows", QJsonArray()}}));
    script("mbs", "orders", "queryList", paidReply());
    QSignalSpy finished(dialog.get(), &QDialog::finished);
    for (int poll = 1; poll <= 3; ++poll) {
        // One period per step moves the clock as the real timer would, and waiting for each query
        // before the next tick keeps the three replies in order: unpaid, unpaid, paid.
        m_nowMs += QrPayPoll::kDialogPeriodMs;
        tick(*dialog);
        QTRY_COMPARE(requestCount("queryList"), poll);
    }
    // The dialog may already have closed while the last query was awaited. QSignalSpy::wait()
    // reports only a signal that comes during the wait, so the count is looked at first.
    QVERIFY(finished.count() == 1 || finished.wait(5000));
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(lastRequest("queryList").value("noOrderid").toString(), QString("R42"));
    QCOMPARE(requestCount("saveOrUpdateResource"), 1);
}

void tst_DialogBuyResource::qrTimesOut()
{
    auto dialog = openDialog();
    qrOrder(*dialog);
    script("mbs", "orders", "queryList", unpaid());
    // The limit is inclusive: at kDialogWindowMs the poll still runs, and one millisecond more
    // ends it.
    m_nowMs += QrPayPoll::kDialogWindowMs;
    tick(*dialog);   // exactly the window: still waiting
    QVERIFY(dialog->poll().isRunning());
    m_nowMs += 1;
    tick(*dialog);
    QTRY_COMPARE(m_notices->last(), QString("订单超时，支付失败！"));
    QVERIFY(!dialog->poll().isRunning());
    // The QR view gives way to the pay button again after the notice, so the user can start over
    // in the same dialog.
    QTRY_VERIFY(dialog->findChild<QPushButton *>("pushButtonPay")->isVisible());
    QTest::qWait(100);
    QVERIFY(dialog->isVisible());
}

void tst_DialogBuyResource::qrPaidDuringTheTimeOutNotice()
{
    auto dialog = openDialog();
    qrOrder(*dialog);
    // The last status query finds the order paid while the time-out notice is up.
    script("mbs", "orders", "queryList", paidReply());
    // Set up before the tick, since the dialog may finish while the tick is still being handled.
    QSignalSpy finished(dialog.get(), &QDialog::finished);
    m_nowMs += QrPayPoll::kDialogWindowMs + 4000;
    tick(*dialog);
    QVERIFY(finished.count() == 1 || finished.wait(5000));
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    // The late payment settles the order already placed; no second one is sent.
    QCOMPARE(requestCount("saveOrUpdateResource"), 1);
}

KUVO_TEST_MAIN(tst_DialogBuyResource)
#include "tst_DialogBuyResource.moc"
