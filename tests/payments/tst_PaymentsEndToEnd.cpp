/*
 * Runs the home window against a simulated platform and a fake message server inside the test
 * process, and clicks its buttons by object name. Requests leave through real sockets, so results
 * are awaited with QTRY macros or signal spies, and both the window and the simulator's own books
 * are then compared. The world and the window are made once and not reset between tests: the
 * recharge test expects the starting balance of 500.00 and has to run first, while the order test
 * reads the balance it finds. Modal dialogs are handled by closers armed before the step that
 * opens them.
 */
#include "PaymentsWorld.h"

#include "SimPayments.h"
#include "SimWithdrawals.h"

#include "core/ChatClient.h"
#include "core/DataCenter.h"
#include "core/LoginState.h"
#include "home/DialogHomePage.h"
#include "payments/FormMyBill.h"
#include "payments/FormMyOrder.h"
#include "payments/MyOrderItem.h"
#include "payments/Withdraw.h"

#include "FakeMessageServer/FakeMessageServer.h"

#include "ModalCloser.h"
#include "NoticeRecorder.h"
#include "TestMain.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QSettings>
#include <QTableWidget>

#include <algorithm>

// The wallet through the home window against the simulator, as a person uses it: the
// recharge page's code paid on the simulator's own pay page, the new balance and its
// bill record, and an open order paid by balance from the orders page.
class tst_PaymentsEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void rechargeByCodePaidOnTheSimulatorsPage();
    void openOrderPaidByBalanceMovesToTheCompletedOrders();
    void wechatBoundThroughTheSimulator();

private:
    void click(const char *name);
    // Returns the label's text as shown, so comparisons also cover the two decimals.
    QString balanceShown() const { return m_home->findChild<QLabel *>("labelBalance")->text(); }
    // What a person who scans the code does: opens its address.
    void openPayAddress(const QString &address);

    PaymentsWorld m_world;
    FakeMessageServer m_messages;
    // Goes null by itself if the window is deleted elsewhere, so the delete in cleanupTestCase
    // then does nothing.
    QPointer<DialogHomePage> m_home;
    std::unique_ptr<NoticeRecorder> m_notices;
};

// Fills the process-wide login state and server addresses before the home window is constructed,
// so that its pages find them in place. The message server has to listen before its port is read,
// and the ticket is issued for the user already in g_nUserId.
void tst_PaymentsEndToEnd::initTestCase()
{
    QVERIFY(m_world.isReady());
    QVERIFY(m_messages.listen());
    g_strUdsServerIp = m_world.platform.hostAndPort();
    g_strChatServerHost = "127.0.0.1";
    g_nChatServerPort = m_messages.port();
    g_strTicketId = QString::fromLatin1(m_messages.issueTicket(quint32(g_nUserId)));
    handLoginTicketToMessages();
    g_strAppDataPath = QDir::homePath() + "/AppData/Local/KuvoRuVuvuza/";
    g_pSettings = new QSettings(g_strAppDataPath + "config.ini", QSettings::IniFormat);
    g_strHeadImg = "/image/default.png";
    // Opening the personal centre refreshes the income by logging in again.
    g_strUserPwd = "teacher123";
    m_home = new DialogHomePage;
    g_pHomePage = m_home;
    m_home->show();
    // Made after the window is shown, so notices raised while it was being built and shown are not
    // recorded.
    m_notices = std::make_unique<NoticeRecorder>();
}

// The window is deleted before the chat client and the friend list are reset, so no page of it is
// left to react to the reset.
void tst_PaymentsEndToEnd::cleanupTestCase()
{
    m_notices.reset();
    delete m_home;
    ChatClient::logoutReset();
    DataCenter::clearFriends();
}

// The search covers all descendants of the home window. A missing button marks the test as failed
// and leaves this helper before the pointer is used, but the caller's next lines still run.
void tst_PaymentsEndToEnd::click(const char *name)
{
    auto *button = m_home->findChild<QPushButton *>(name);
    QVERIFY2(button, name);
    button->click();
}

void tst_PaymentsEndToEnd::openPayAddress(const QString &address)
{
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(address))));
    // The spy is attached before control returns to the event loop, so the finished signal cannot
    // be missed. Its wait runs that loop, which also lets the simulator in this process answer.
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    QVERIFY(finished.wait());
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    // A page that loads is not enough: its text has to say that the order is paid.
    QVERIFY2(reply->readAll().contains("已支付"), qPrintable(address));
}

void tst_PaymentsEndToEnd::rechargeByCodePaidOnTheSimulatorsPage()
{
    click("pushButtonHead");
    click("pushButtonRechargeCenter");
    // The page ordered a 20-yuan Alipay code as it was made; the simulator logs where
    // it is paid.
    QTRY_COMPARE(m_world.requests("orders", "addRechargeInfo").size(), 1);
    const QJsonObject order = m_world.requests("orders", "addRechargeInfo").first();
    QCOMPARE(order["urhMoney"].toString(), QStringLiteral("20"));
    QCOMPARE(order["urhPayway"].toString(), QStringLiteral("2"));
    // A picture in the label shows that the order reply has arrived, so the pay log can be read
    // next without a wait of its own.
    QTRY_VERIFY(!m_home->findChild<QLabel *>("labelQRCode")->pixmap(Qt::ReturnByValue).isNull());
    QCOMPARE(m_home->findChild<QLabel *>("labelMoney")->text(), QStringLiteral("20"));
    QCOMPARE(m_world.payLog.size(), 1);
    // Captures everything after "pay at " up to the next white space. Without a match the address
    // is empty, and the check for the pay path below fails.
    const QString address = QRegularExpression("pay at (\\S+)").match(m_world.payLog.first()).captured(1);
    QVERIFY2(address.contains(SimPayments::kPayPath), qPrintable(m_world.payLog.first()));
    QCOMPARE(balanceShown(), QStringLiteral("500.00"));

    QString noticeAmount;
    // Armed before the payment because the notice is modal and has to be closed from inside its
    // own event loop. The amount stays empty until the notice appears, so waiting for "20" also
    // waits for the notice.
    ModalCloser::whenShown([&noticeAmount](QWidget *notice) {
        noticeAmount = notice->findChild<QLabel *>("labelAmount")->text();
        qobject_cast<QDialog *>(notice)->reject();
    });
    openPayAddress(address);
    // The page asks every fifth second of its countdown.
    QTRY_COMPARE_WITH_TIMEOUT(noticeAmount, QStringLiteral("20"), 15000);
    // 500.00 plus the 20 yuan paid. The window is compared first and then the simulator's account,
    // which counts in fen: 52000.
    QTRY_COMPARE(balanceShown(), QStringLiteral("520.00"));
    QCOMPARE(m_world.services->payments()->balanceFen(1001), 52000);

    // This month's recharges: the seed's two paid ones and this one.
    click("pushButtonMyBill");
    auto *bills = m_home->findChild<FormMyBill *>("pageMyBill");
    QTRY_VERIFY(!bills->recharges().isEmpty());
    click("pushButtonRechargeRecord");
    auto *table = m_home->findChild<QTableWidget *>("tableWidgetRecharge");
    // The new recharge is expected in row 0, above the two seeded ones. The columns read here are
    // the time, the pay way and the amount.
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("支付宝"));
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("20"));
    const QDateTime paidAt = QDateTime::fromString(table->item(0, 0)->text(), "yyyy-MM-dd hh:mm:ss");
    // The two minutes allow for the waits between the payment and this check.
    QVERIFY(qAbs(paidAt.secsTo(QDateTime::currentDateTime())) < 120);
    // Joining the texts lets a failure print the unexpected notices themselves instead of only
    // their number.
    QCOMPARE(m_notices->texts().join("|"), QString());
}

void tst_PaymentsEndToEnd::openOrderPaidByBalanceMovesToTheCompletedOrders()
{
    // Read here rather than fixed at 500, since the recharge test before it leaves 520.00. From
    // there 52000 - 19900 gives 32100 fen, shown as 321.00.
    const QString before = balanceShown();
    const qint64 beforeFen = m_world.services->payments()->balanceFen(1001);
    click("pushButtonHead");
    click("pushButtonMyOrder");
    auto *orders = m_home->findChild<FormMyOrder *>("pageMyOrder");
    QTRY_VERIFY(!orders->undoneOrders().isEmpty());
    click("pushButtonUndoneOrder");
    auto *list = m_home->findChild<QListWidget *>("listWidgetUndone");
    auto *row = qobject_cast<MyOrderItem *>(list->itemWidget(list->item(0)));
    QVERIFY(row);
    // Copied out of the row, because the lists are refreshed after the payment and the row widget
    // need not outlive that.
    const int noId = row->orderId();
    const auto isPaidOrder = [noId](const OrderInfo &order) { return order.noId == noId; };
    // Shows that the order is not among the completed ones beforehand; otherwise finding it there
    // later would prove nothing.
    QVERIFY(std::none_of(orders->doneOrders().begin(), orders->doneOrders().end(), isPaidOrder));

    // Both the closer for the pay dialog and the spy for the refresh must be in place before the
    // click that sets them off.
    ModalCloser::clickButton("pushButtonPay");
    QSignalSpy refreshed(orders, &FormMyOrder::signal_refresh_done_order_widgetList);
    row->findChild<QPushButton *>("pushButtonContinue")->click();
    QVERIFY(refreshed.wait());
    QVERIFY(std::any_of(orders->doneOrders().begin(), orders->doneOrders().end(), isPaidOrder));
    QVERIFY(std::none_of(orders->undoneOrders().begin(), orders->undoneOrders().end(), isPaidOrder));
    // The seed's first open order costs 199 yuan; it stays on the platform, completed.
    QCOMPARE(m_world.services->payments()->balanceFen(1001), beforeFen - 19900);
    QCOMPARE(balanceShown(), QString::number((beforeFen - 19900) / 100.0, 'f', 2));
    QVERIFY(balanceShown() != before);
    QVERIFY(m_world.requests("orders", "delNetworkOrders").isEmpty());
    click("pushButtonDoneOrder");
    auto *done = m_home->findChild<QListWidget *>("listWidgetDone");
    QCOMPARE(qobject_cast<MyOrderItem *>(done->itemWidget(done->item(0)))->orderId(), noId);
    QCOMPARE(m_notices->texts().join("|"), QString());
}

void tst_PaymentsEndToEnd::wechatBoundThroughTheSimulator()
{
    // The simulator tells a binding as the platform does: event 678 in the user's room.
    m_world.services->withdrawals()->setNotify([this](int uiId, int roomId, const QByteArray &text) {
        m_messages.post(quint32(uiId), quint32(roomId), text);
    });
    // Waits until a client has joined room 888 before anything is bound, so that the event has a
    // listener.
    QTRY_VERIFY(m_messages.joinedCount(888) >= 1);
    click("pushButtonHead");
    click("pushButtonWithdraw");
    click("pushButtonAccountSet");
    auto *withdraw = m_home->findChild<Withdraw *>("pageWithdraw");
    QVERIFY(withdraw);
    QVERIFY(!withdraw->isWechatBound());
    // Drops earlier notices, so the exact comparison below sees only what the binding causes.
    m_notices->clear();
    // What following the official account does on the platform's side.
    QNetworkAccessManager network;
    const QUrl address(QStringLiteral("http://%1%2?uiId=1001").arg(m_world.platform.hostAndPort(),
                                                                   SimWithdrawals::kBindWechatPath));
    // Sent through the test's own network manager, so the reply never passes through the withdraw
    // page. The page has to learn of the binding by itself, which is why its state is awaited even
    // after this request has finished.
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(address)));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    QVERIFY(finished.wait());
    QTRY_VERIFY(withdraw->isWechatBound());
    QTRY_COMPARE(m_notices->texts(), QStringList{"微信提现账户绑定成功！"});
    QCOMPARE(withdraw->findChild<QRadioButton *>("radioWechat")->text(), QStringLiteral("微信号（已绑定）"));
    QCOMPARE(withdraw->findChild<QLabel *>("labelWechatAccount")->text(), QStringLiteral("wx_1001"));
    // isVisible is true only if the parents are shown as well, so this also confirms that the
    // account page is the one on screen.
    QVERIFY(withdraw->findChild<QPushButton *>("pushButtonCancelWechatAccount")->isVisible());
    // The head picture comes from the web address the account names.
    QTRY_VERIFY(!withdraw->findChild<QLabel *>("labelHeadImage")->pixmap(Qt::ReturnByValue).isNull());
}

KUVO_TEST_MAIN(tst_PaymentsEndToEnd)
#include "tst_PaymentsEndToEnd.moc"
