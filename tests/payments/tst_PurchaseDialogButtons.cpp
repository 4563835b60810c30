/*
 * Opens the course, gift and resource purchase dialogs against the simulated platform and presses
 * their buttons, then counts the orders that reached the platform. One test runs each dialog
 * modally and steers it from handlers that fire when a dialog appears; the other shows it without
 * blocking and follows its payment poll. Before each row the recorded requests, the scripted
 * replies and the resource are set up afresh, so the counts start from zero.
 */
#include "PaymentsWorld.h"

#include "clouddisk/DialogBuyResource.h"
#include "clouddisk/ResourceNode.h"
#include "core/LoginState.h"
#include "payments/DialogBuyCourse.h"
#include "payments/DialogGiftChargeCenter.h"
#include "payments/DialogGiveGift.h"
#include "payments/QrPayPoll.h"

#include "ModalCloser.h"
#include "NoticeRecorder.h"
#include "TestMain.h"

#include <QPushButton>
#include <QSignalSpy>

#include <memory>

namespace {

constexpr int kPricedCourse = 2002;
// Receives the gift in the gift dialog and is the buyer in the resource rows.
constexpr int kStudent = 1002;

} // namespace

// The recharge and close buttons of the three purchase dialogs (a course, a gift, a
// cloud-disk resource): recharging closes the purchase as rejected and runs the recharge
// dialog in its place; closing rejects. Neither places an order. A code way places one
// order for the purchase while its code is out, however often it is clicked.
class tst_PurchaseDialogButtons : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_world.isReady()); }
    void init();
    void cleanup() { m_notices.reset(); }
    void rechargeAndClose_data();
    void rechargeAndClose();
    void codeWayOrdersOnceWhileItsCodeIsOut_data();
    void codeWayOrdersOnceWhileItsCodeIsOut();

private:
    std::unique_ptr<QDialog> purchaseDialog(const QString &kind);
    int orders() const;

    PaymentsWorld m_world;
    std::unique_ptr<NoticeRecorder> m_notices;
    // The resource dialog is given a pointer to this node, so it is a member and outlives each
    // dialog made in a test.
    ResourceNode m_resource;
};

// Runs before each data row, not just once per test function, so a row does not count the orders
// of the one before it.
void tst_PurchaseDialogButtons::init()
{
    m_world.platform.clearScripts();
    m_world.reset();
    m_notices = std::make_unique<NoticeRecorder>();
    m_resource.nfrId = 4011;
    m_resource.nfrName = QStringLiteral("因式分解练习.pdf");
    m_resource.nfrPrice = 12.5;
}

// The kind is the text in the data rows; whatever is neither course nor gift gives the resource
// dialog. The caller owns the result.
std::unique_ptr<QDialog> tst_PurchaseDialogButtons::purchaseDialog(const QString &kind)
{
    if (kind == "course")
        return std::make_unique<DialogBuyCourse>(m_world.course(kPricedCourse), 0);
    if (kind == "gift")
        return std::make_unique<DialogGiveGift>(QList<int>{kStudent});
    return std::make_unique<DialogBuyResource>(&m_resource);
}

// Counts requests by method name over all three kinds of purchase and the recharge. The service is
// checked too, because a method name alone is not unique: saveOrUpdate sent to the user service
// adds 0, sent to another service it adds 1.
int tst_PurchaseDialogButtons::orders() const
{
    int count = 0;
    for (const FakeRequest &request : m_world.platform.requests()) {
        // A course order, a resource order, a gift, a recharge order.
        count += QStringList{"saveOrUpdate", "saveOrUpdateResource", "sendGift", "addRechargeInfo"}.contains(
                     request.method) && request.service != "user"
                     ? 1
                     : 0;
    }
    return count;
}

// The dialogs do not name their buttons alike (the close button is pushButtonClose in the gift
// dialog and PButtonClose in the others), so each row carries the name to look for.
void tst_PurchaseDialogButtons::rechargeAndClose_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("isRecharge");
    QTest::newRow("course, recharge") << "course" << "PButtonRecharge" << true;
    QTest::newRow("course, close") << "course" << "PButtonClose" << false;
    QTest::newRow("gift, recharge") << "gift" << "PButtonRecharge" << true;
    QTest::newRow("gift, close") << "gift" << "pushButtonClose" << false;
    QTest::newRow("resource, recharge") << "resource" << "pushButtonRecharge" << true;
    QTest::newRow("resource, close") << "resource" << "PButtonClose" << false;
}

void tst_PurchaseDialogButtons::rechargeAndClose()
{
    QFETCH(QString, kind);
    QFETCH(QString, button);
    QFETCH(bool, isRecharge);
    std::unique_ptr<QDialog> dialog = purchaseDialog(kind);
    QDialog *purchase = dialog.get();
    bool isRechargeShown = false;
    bool wasPurchaseHidden = false;
    // exec() below blocks until the dialog ends, so everything done to the dialog has to be
    // arranged beforehand. The locals the handlers refer to stay alive, as exec() returns only
    // afterwards.
    ModalCloser::whenShown([&](QWidget *modal) {
        QCOMPARE(modal, static_cast<QWidget *>(purchase));
        auto *pressed = modal->findChild<QPushButton *>(button);
        QVERIFY(pressed);
        if (isRecharge) {
            // Armed before the click, since the recharge dialog opens as a result of it. In the
            // close rows it is not armed and both flags stay false, which is what those rows
            // expect.
            ModalCloser::whenShown([&](QWidget *second) {
                isRechargeShown = qobject_cast<DialogGiftChargeCenter *>(second) != nullptr;
                // Read while the recharge dialog is up: the purchase must already be hidden, not
                // merely closed later.
                wasPurchaseHidden = !purchase->isVisible();
                // The recharge dialog is modal as well and has to be closed for the test to go on.
                QTest::mouseClick(second->findChild<QPushButton *>("PButtonClose"), Qt::LeftButton);
            });
        }
        QTest::mouseClick(pressed, Qt::LeftButton);
    });
    QCOMPARE(dialog->exec(), int(QDialog::Rejected));
    QCOMPARE(isRechargeShown, isRecharge);
    QCOMPARE(wasPurchaseHidden, isRecharge);
    QCOMPARE(orders(), 0);
}

// Each code way is tried first with the other as the second click, so neither can slip past the
// guard. The gift dialog has no rows here.
void tst_PurchaseDialogButtons::codeWayOrdersOnceWhileItsCodeIsOut_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("otherWay");
    QTest::newRow("course, WeChat") << "course" << "PButtonWeChat" << "PButtonAlipay";
    QTest::newRow("course, Alipay") << "course" << "PButtonAlipay" << "PButtonWeChat";
    QTest::newRow("resource, WeChat") << "resource" << "PButtonWeChat" << "PButtonAlipay";
    QTest::newRow("resource, Alipay") << "resource" << "PButtonAlipay" << "PButtonWeChat";
}

// A double click used to place a second order once the first code had come, and both
// orders could be paid.
void tst_PurchaseDialogButtons::codeWayOrdersOnceWhileItsCodeIsOut()
{
    QFETCH(QString, kind);
    QFETCH(QString, way);
    QFETCH(QString, otherWay);
    if (kind == "resource")
        g_nUserId = kStudent;   // the teacher's own resource is not sold to him
    std::unique_ptr<QDialog> dialog = purchaseDialog(kind);
    // Shown rather than executed, so the test keeps control and can click several times.
    dialog->show();
    auto button = [&](const QString &name) { return dialog->findChild<QPushButton *>(name); };
    // The casts rely on purchaseDialog making exactly these types for these kinds.
    QrPayPoll *poll = kind == "course" ? static_cast<DialogBuyCourse *>(dialog.get())->payPoll()
                                       : &static_cast<DialogBuyResource *>(dialog.get())->poll();
    QTest::mouseClick(button(way), Qt::LeftButton);
    // The poll runs once the order's reply has been taken up, so the clicks that follow fall in
    // the time when the code is out.
    QTRY_VERIFY(poll->isRunning());
    const QString orderId = poll->orderId();
    QTest::mouseClick(button(way), Qt::LeftButton);
    QTest::mouseClick(button(otherWay), Qt::LeftButton);
    // Gives a wrongly sent second order time to arrive. Without the pause the count could still be
    // 1 simply because the request was on its way.
    QTest::qWait(50);
    QCOMPARE(orders(), 1);
    // An unchanged id shows that the first order is still the one being watched.
    QCOMPARE(poll->orderId(), orderId);
    QVERIFY(!button(way)->isEnabled());
    QVERIFY(!button(otherWay)->isEnabled());
    // The balance way leaves the code, and then a code way orders afresh.
    QVERIFY(button("PButtonBalance")->isEnabled());
    QTest::mouseClick(button("PButtonBalance"), Qt::LeftButton);
    // Checked without waiting: leaving the code way has to stop the poll within the click itself.
    QVERIFY(!poll->isRunning());
    QVERIFY(button(otherWay)->isEnabled());
    QTest::mouseClick(button(otherWay), Qt::LeftButton);
    // The first order and the fresh one. The new request travels over the network, so the count is
    // awaited.
    QTRY_COMPARE(orders(), 2);
}

KUVO_TEST_MAIN(tst_PurchaseDialogButtons)
#include "tst_PurchaseDialogButtons.moc"
