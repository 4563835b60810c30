/*
 * Checks how the purchase dialog fills its summary, lists coupons, works out the amount to pay and
 * closes. The coupon tests script the platform's answer first and then build the dialog, which
 * asks for its coupons without a further call. Replies arrive through the event loop, so the
 * checks wait for them before reading child widgets by object name. The seller line is tested
 * apart, straight through PurchaseRules.
 */
#include "payments/DialogBuyCourse.h"
#include "payments/PurchaseRules.h"
#include "payments/WidgetBuyCoupon.h"

#include "PaymentsWorld.h"
#include "NoticeRecorder.h"
#include "TestMain.h"

#include "core/LoginState.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The begin date carries a time and the end date does not, so the plan line shows that the time is
// cut off. The default price has a fraction, which must survive the coupon subtraction.
CourseInfo pricedCourse(double price = 99.5)
{
    CourseInfo course;
    course.ciId = 3001;
    course.ciName = QStringLiteral("高一数学");
    course.nickName = QStringLiteral("王老师");
    course.beginDate = QStringLiteral("2026-12-01 08:00:00");
    course.endDate = QStringLiteral("2027-01-31");
    course.ciPrice = price;
    course.markingPrice = 199;
    course.tiPhone = QStringLiteral("13812345678");
    return course;
}

QJsonObject coupon(int sucId, int money, const QString &name = QStringLiteral("满减券"))
{
    return {{"sucId", sucId}, {"sucMoney", money}, {"ncName", name}, {"validDate", "2027-03-01 23:59:59"}};
}

// The label must exist under this object name, since the result of the lookup is used unchecked.
QString text(const QWidget &dialog, const char *name)
{
    return dialog.findChild<QLabel *>(name)->text();
}

} // namespace

// The purchase dialog's summary, coupons and amount to pay.
class tst_DialogBuyCourse : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before each test and each data row. A script left from the row before
    // would answer the next dialog, and the request counts below start from an empty record.
    void init()
    {
        m_world.platform.clearScripts();
        m_world.reset();
    }
    void sellerLineMasksThePhone_data();
    void sellerLineMasksThePhone();
    void summaryComesFromTheCourseEvenWhenCouponsFail();
    void couponsGiveTheAmountToPay_data();
    void couponsGiveTheAmountToPay();
    void closeEmitsTheMaskSignalAndRejects();
    void loginElsewhereRejects();

private:
    PaymentsWorld m_world;
};

// Three leading and four trailing digits stay around four fixed stars, so "12345678" hides only
// its 4. Seven digits would be shown whole by that rule, so there the entire number gives way to
// stars.
void tst_DialogBuyCourse::sellerLineMasksThePhone_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("seller");
    QTest::newRow("eleven digits") << "13812345678" << "王老师(138****5678) 的";
    QTest::newRow("eight, the shortest masked") << "12345678" << "王老师(123****5678) 的";
    QTest::newRow("seven") << "1234567" << "王老师(****) 的";
    QTest::newRow("none") << "" << "王老师(****) 的";
}

void tst_DialogBuyCourse::sellerLineMasksThePhone()
{
    QFETCH(QString, phone);
    QFETCH(QString, seller);
    QCOMPARE(PurchaseRules::sellerText(QStringLiteral("王老师"), phone), seller);
}

void tst_DialogBuyCourse::summaryComesFromTheCourseEvenWhenCouponsFail()
{
    // Scripted before the dialog exists, because the dialog asks for its coupons by itself.
    m_world.platform.script("mbs", "coupon", "queryUserCoupon", FakeReply::json(FakePlatform::errorReply("优惠券查询失败")));
    NoticeRecorder notices;
    // Seven digits, because Qt's default formatting of a double keeps six significant ones and
    // would give 1.23457e+06.
    DialogBuyCourse dialog(pricedCourse(1234567), 0);
    // Once the notice is there the failed reply has been handled, so the checks below see the
    // final state.
    QTRY_COMPARE(notices.last(), QStringLiteral("优惠券查询失败"));
    QCOMPARE(text(dialog, "LabelBuyer"), g_strNickName);
    QCOMPARE(text(dialog, "LabelSeller"), QStringLiteral("王老师(138****5678) 的"));
    QCOMPARE(text(dialog, "LabelCourseName"), QStringLiteral("高一数学"));
    QCOMPARE(text(dialog, "LabelCoursePlan"), QStringLiteral("课程计划：2026-12-01 至 2027-01-31"));
    QCOMPARE(text(dialog, "LabelCoursePrice"), QStringLiteral("1234567"));
    QCOMPARE(text(dialog, "LabelCoursePreferential"), QStringLiteral("199"));
    QCOMPARE(text(dialog, "LabelPayMoney"), QStringLiteral("1234567"));
    // The price is asked in the form the dialog shows it.
    QCOMPARE(m_world.requests("coupon", "queryUserCoupon").first().value("goodsPrice").toString(),
             QStringLiteral("1234567"));
    // The one row left is the choice of no coupon, which does not depend on the reply.
    QCOMPARE(dialog.findChildren<WidgetBuyCoupon *>().size(), 1);
}

// A negative choose clicks the first coupon and then the no-coupon row again. The payable amount
// is the price less the coupon, 99.5 - 30 = 69.5 for the second of several, and stops at 0 when
// the coupon of 100 exceeds the price.
void tst_DialogBuyCourse::couponsGiveTheAmountToPay_data()
{
    QTest::addColumn<QJsonArray>("coupons");
    QTest::addColumn<int>("choose");        // row position, 0 = no coupon
    QTest::addColumn<int>("couponId");
    QTest::addColumn<QString>("payable");
    QTest::newRow("none") << QJsonArray() << 0 << 0 << "99.5";
    QTest::newRow("one") << QJsonArray{coupon(7, 10)} << 1 << 7 << "89.5";
    QTest::newRow("several, the second") << QJsonArray{coupon(7, 10), coupon(8, 30), coupon(9, 5)} << 2 << 8
                                         << "69.5";
    QTest::newRow("one above the price") << QJsonArray{coupon(7, 100)} << 1 << 7 << "0";
    QTest::newRow("one, then back to none") << QJsonArray{coupon(7, 10)} << -1 << 0 << "99.5";
}

void tst_DialogBuyCourse::couponsGiveTheAmountToPay()
{
    QFETCH(QJsonArray, coupons);
    QFETCH(int, choose);
    QFETCH(int, couponId);
    QFETCH(QString, payable);
    m_world.platform.script("mbs", "coupon", "queryUserCoupon",
                            FakeReply::json(FakePlatform::okReply(QJsonObject{{"rows", coupons}})));
    DialogBuyCourse dialog(pricedCourse(), 0);
    // The reply is on its way once the request is recorded; the rows come with it.
    QTRY_COMPARE(m_world.requests("coupon", "queryUserCoupon").size(), 1);
    // With no coupons the expected count is just 1, which could hold before the reply is handled;
    // the pause gives the reply time to come in.
    QTest::qWait(50);
    QTRY_COMPARE(dialog.findChildren<WidgetBuyCoupon *>().size(), coupons.size() + 1);
    auto *layout = dialog.findChild<QVBoxLayout *>("VLayoutPreferential");
    // Reads rows by layout position, which is the order on screen: row 0 is no coupon, so coupon i
    // sits at i + 1.
    auto rowAt = [layout](int position) {
        return qobject_cast<WidgetBuyCoupon *>(layout->itemAt(position)->widget());
    };
    QVERIFY(rowAt(0)->radioButton()->isChecked());
    for (int i = 0; i < coupons.size(); ++i)
        QCOMPARE(rowAt(i + 1)->couponId(), coupons.at(i)["sucId"].toInt());
    if (choose < 0) {
        QTest::mouseClick(rowAt(1)->radioButton(), Qt::LeftButton);
        QTest::mouseClick(rowAt(0)->radioButton(), Qt::LeftButton);
        QVERIFY(!rowAt(1)->radioButton()->isChecked());
    } else if (choose > 0) {
        QTest::mouseClick(rowAt(choose)->radioButton(), Qt::LeftButton);
        QVERIFY(!rowAt(0)->radioButton()->isChecked());
    }
    QCOMPARE(dialog.chosenCouponId(), couponId);
    QCOMPARE(text(dialog, "LabelPayMoney"), payable);
}

void tst_DialogBuyCourse::closeEmitsTheMaskSignalAndRejects()
{
    DialogBuyCourse dialog(pricedCourse(), 0);
    QSignalSpy mask(&dialog, &DialogBuyCourse::Signal_ColseShowMask);
    // exec() blocks in its own event loop, so the click is queued beforehand and runs once that
    // loop starts.
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.findChild<QPushButton *>("PButtonClose")->click(); });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QCOMPARE(mask.count(), 1);
}

void tst_DialogBuyCourse::loginElsewhereRejects()
{
    DialogBuyCourse dialog(pricedCourse(), 0);
    // Calls the slot directly in place of a real second login; queued for the same reason as the
    // click in the close test.
    QTimer::singleShot(0, &dialog, &DialogBuyCourse::slot_SelfLogin);
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
}

KUVO_TEST_MAIN(tst_DialogBuyCourse)
#include "tst_DialogBuyCourse.moc"
