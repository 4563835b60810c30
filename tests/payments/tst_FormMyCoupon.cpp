/*
 * Runs the coupon page against scripted platform replies and checks the cards it lays out, and
 * then the card widget by itself. A test scripts its reply first, calls load() to ask for the list
 * and let the reply arrive, and then switches tabs or pages by clicking buttons found by name.
 * Without a script, the coupons seeded in the fake platform answer. The page and the scripts start
 * anew for every test.
 */
#include "PaymentsWorld.h"

#include "core/LoginState.h"
#include "payments/FormCoupon.h"
#include "payments/FormMyCoupon.h"

#include "NoticeRecorder.h"
#include "TestMain.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTextEdit>

namespace {

// Makes count coupons that differ in id, name and money but share status and courses: the first is
// 券1 worth 5, the second 券2 worth 6. The validity carries a time of day, which the page is
// expected to cut off.
QJsonArray coupons(int count, int status, const QJsonArray &courses = QJsonArray())
{
    QJsonArray rows;
    for (int i = 0; i < count; ++i)
        rows.append(QJsonObject{{"ncId", i + 1}, {"ncName", QStringLiteral("券%1").arg(i + 1)}, {"ciName", courses},
                                {"sucMoney", 5 + i}, {"sucStatus", status}, {"validDate", "2027-01-31 23:59:59"}});
    return rows;
}

FakeReply couponReply(const QJsonArray &rows)
{
    return FakeReply::json(FakePlatform::okReply(QJsonObject{{"rows", rows}}));
}

} // namespace

// The coupon page and its cards: the lists of the four tabs, four cards a page, the
// page row, the look of each state and a reload.
class tst_FormMyCoupon : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_world.isReady()); }
    void init();
    void cleanup() { m_page.reset(); }

    void seededCouponsFillTheTabs();
    void fiveUnusedMakeTwoPages();
    void sixtyCouponsReachPageFifteen();
    void noCouponsShowThePlaceholder();
    void refusalWithoutATextListsNothing();
    void courseNamesAndOddStates();
    void reloadLeavesNoOldCard();
    void cardLooks_data();
    void cardLooks();
    void unfilledCardIsTheWelcomeCoupon();

private:
    void load();
    template <typename T> T *child(const char *name) { return m_page->findChild<T *>(name); }
    // The number is the button's place in the row, from 1 to 10, not the page it leads to: with
    // pages 11 to 15 on show, button 5 reads 15.
    QPushButton *pageButton(int number) { return child<QPushButton>(qPrintable(QStringLiteral("pushButton_%1page").arg(number))); }
    int cardsIn(const char *table);

    PaymentsWorld m_world;
    std::unique_ptr<FormMyCoupon> m_page;
};

void tst_FormMyCoupon::init()
{
    // Scripts left by an earlier test would otherwise answer this one's first query.
    m_world.platform.clearScripts();
    m_world.reset();
    m_page = std::make_unique<FormMyCoupon>();
    m_page->resize(1075, 670);
    m_page->show();
}

// Counts the queries before and after, so it also works for a second load within one test. The
// count rises when the platform is asked, not when the page has its answer, so the short wait
// after it lets the reply reach the page.
void tst_FormMyCoupon::load()
{
    const int before = m_world.requests("coupon", "queryUserCouponList").size();
    m_page->slot_ShowMyCoupon();
    QTRY_COMPARE(m_world.requests("coupon", "queryUserCouponList").size(), before + 1);
    QTest::qWait(50);
}

// Counts the coupon cards in the two by two grid of a table. cellWidget() gives null for an empty
// cell and qobject_cast passes null on, so empty cells and widgets of other classes count as 0.
int tst_FormMyCoupon::cardsIn(const char *tableName)
{
    auto *table = child<QTableWidget>(tableName);
    int cards = 0;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
            cards += qobject_cast<FormCoupon *>(table->cellWidget(row, column)) ? 1 : 0;
    return cards;
}

// Uses the seeded coupons, four unused, one used and one expired, so the first tab lists six on
// two pages of four and two.
void tst_FormMyCoupon::seededCouponsFillTheTabs()
{
    load();
    QTRY_COMPARE(m_page->coupons(FormMyCoupon::All).size(), 6);
    QCOMPARE(m_page->coupons(FormMyCoupon::Unused).size(), 4);
    QCOMPARE(m_page->coupons(FormMyCoupon::Used).size(), 1);
    QCOMPARE(m_page->coupons(FormMyCoupon::Expired).size(), 1);
    QCOMPARE(child<QStackedWidget>("stackedWidget")->currentWidget()->objectName(), QStringLiteral("pageAll"));
    QCOMPARE(cardsIn("tableWidgetAll"), 4);
    QCOMPARE(child<QLabel>("labelPageCount")->text(), QStringLiteral("2"));
    const QJsonObject asked = m_world.requests("coupon", "queryUserCouponList").first();
    // The page asks for up to 1000 coupons in one query and sends the number as a string; paging
    // then happens within the page.
    QCOMPARE(asked["rows"].toString(), QStringLiteral("1000"));
    child<QPushButton>("pushButtonUsed")->click();
    QCOMPARE(child<QStackedWidget>("stackedWidget")->currentWidget()->objectName(), QStringLiteral("pageUsed"));
    QCOMPARE(cardsIn("tableWidgetUsed"), 1);
    // The page count follows the chosen tab: one used coupon makes one page, though the first tab
    // had two.
    QCOMPARE(child<QLabel>("labelPageCount")->text(), QStringLiteral("1"));
}

void tst_FormMyCoupon::fiveUnusedMakeTwoPages()
{
    m_world.platform.script("mbs", "coupon", "queryUserCouponList", couponReply(coupons(5, 1)));
    load();
    child<QPushButton>("pushButtonNormal")->click();
    QCOMPARE(cardsIn("tableWidget"), 4);
    // The fifth coupon stands alone on page 2 and must take the top left cell, with nothing of
    // page 1 left in the other three.
    pageButton(2)->click();
    QCOMPARE(m_page->currentPage(), 2);
    QCOMPARE(cardsIn("tableWidget"), 1);
    QVERIFY(qobject_cast<FormCoupon *>(child<QTableWidget>("tableWidget")->cellWidget(0, 0)));
    QCOMPARE(child<QLabel>("labelPageCount")->text(), QStringLiteral("2"));
    for (int number = 3; number <= 10; ++number)
        QVERIFY(pageButton(number)->isHidden());
    QVERIFY(pageButton(2)->isChecked());
}

// Sixty coupons at four a page make 15 pages. The row shows ten page numbers at a time, so page 15
// lies in the second group, where buttons 1 to 5 read 11 to 15 and the other five are hidden.
void tst_FormMyCoupon::sixtyCouponsReachPageFifteen()
{
    m_world.platform.script("mbs", "coupon", "queryUserCouponList", couponReply(coupons(60, 1)));
    load();
    // Fourteen steps lead from page 1 to page 15.
    for (int step = 1; step < 15; ++step)
        child<QPushButton>("pushButton_NextPage")->click();
    QCOMPARE(m_page->currentPage(), 15);
    for (int button = 1; button <= 10; ++button) {
        QCOMPARE(pageButton(button)->isHidden(), button > 5);
        if (button <= 5)
            QCOMPARE(pageButton(button)->text(), QString::number(10 + button));
    }
    QVERIFY(pageButton(5)->isChecked());
    // On the last page, next and last must both leave the page where it is.
    child<QPushButton>("pushButton_NextPage")->click();
    child<QPushButton>("pushButton_LastPage")->click();
    QCOMPARE(m_page->currentPage(), 15);
    child<QPushButton>("pushButtonPrevPage")->click();
    QCOMPARE(m_page->currentPage(), 14);
    QVERIFY(pageButton(4)->isChecked());
    child<QPushButton>("pushButtonFirstPage")->click();
    QCOMPARE(m_page->currentPage(), 1);
    // Back in the first group the buttons are numbered from 1 again, so their texts change with
    // the group.
    QCOMPARE(pageButton(1)->text(), QStringLiteral("1"));
    QCOMPARE(cardsIn("tableWidgetAll"), 4);
}

void tst_FormMyCoupon::noCouponsShowThePlaceholder()
{
    m_world.platform.script("mbs", "coupon", "queryUserCouponList", couponReply(QJsonArray()), 1);
    load();
    // Each tab is tried, since each has its own list and all four must fall back to the same
    // placeholder.
    for (const char *tab : {"pbAllCoupon", "pushButtonNormal", "pushButtonUsed", "pushButtonInvalid"}) {
        child<QPushButton>(tab)->click();
        QCOMPARE(child<QStackedWidget>("stackedWidget")->currentWidget()->objectName(), QStringLiteral("pagePlaceHolder"));
        QVERIFY(child<QWidget>("widgetPageNumber")->isHidden());
    }
}

// A refusal lists nothing, whatever rows it carries, and shows no empty list as the
// user's coupons.
void tst_FormMyCoupon::refusalWithoutATextListsNothing()
{
    // Two refusals for the two loads below, the first with two rows and the second with an empty
    // list, so that neither is taken for the user's coupons.
    m_world.platform.script("mbs", "coupon", "queryUserCouponList",
                            FakeReply::json(QJsonObject{{"code", 3}, {"body", QJsonObject{{"rows", coupons(2, 1)}}}}));
    m_world.platform.script("mbs", "coupon", "queryUserCouponList",
                            FakeReply::json(QJsonObject{{"code", 3}, {"body", QJsonObject{{"rows", QJsonArray()}}}}));
    for (int reload = 0; reload < 2; ++reload) {
        load();
        QCOMPARE(m_page->coupons(FormMyCoupon::All).size(), 0);
        QCOMPARE(cardsIn("tableWidgetAll"), 0);
        // The placeholder would claim that the user has no coupons, which a refusal does not tell.
        QVERIFY(child<QStackedWidget>("stackedWidget")->currentWidget()->objectName() != "pagePlaceHolder");
    }
}

// A coupon without courses is good for the whole shop and reads 全店; several courses are joined by
// a full-width comma. The date keeps its first part only, so 2027-01-31 23:59:59 becomes
// 2027-01-31.
void tst_FormMyCoupon::courseNamesAndOddStates()
{
    QJsonArray rows = coupons(1, 1);
    rows.append(coupons(1, 4, QJsonArray{"数学", "几何", "英语"}).first());
    m_world.platform.script("mbs", "coupon", "queryUserCouponList", couponReply(rows));
    load();
    const QVector<CouponRecord> &all = m_page->coupons(FormMyCoupon::All);
    QCOMPARE(all.size(), 2);
    QCOMPARE(all[0].courseNames, QStringLiteral("全店"));
    QCOMPARE(all[1].courseNames, QStringLiteral("数学，几何，英语"));
    QCOMPARE(all[0].validDate, QStringLiteral("2027-01-31"));
    // State 4 is listed under all only.
    QCOMPARE(m_page->coupons(FormMyCoupon::Unused).size(), 1);
    QCOMPARE(m_page->coupons(FormMyCoupon::Used).size() + m_page->coupons(FormMyCoupon::Expired).size(), 0);
}

// Goes from three unused coupons to two, so a card left from the first load would show up as a
// third.
void tst_FormMyCoupon::reloadLeavesNoOldCard()
{
    m_world.platform.script("mbs", "coupon", "queryUserCouponList", couponReply(coupons(3, 1)));
    load();
    child<QPushButton>("pushButtonNormal")->click();
    QCOMPARE(cardsIn("tableWidget"), 3);
    m_world.platform.script("mbs", "coupon", "queryUserCouponList", couponReply(coupons(2, 1)));
    load();
    QTRY_COMPARE(m_page->coupons(FormMyCoupon::Unused).size(), 2);
    // The unused tab stays checked and shows the new cards only.
    QCOMPARE(cardsIn("tableWidget"), 2);
    // Counts the cards anywhere under the page: two means that only the tab on show holds cards,
    // as a second filled table would bring the count to four. The retry leaves time for old cards
    // whose deletion is deferred to the event loop.
    QTRY_COMPARE(m_page->findChildren<FormCoupon *>().size(), 2);
}

// The style sheets are compared character by character, so even the space at the end of the used
// cover's text is part of the expectation. States 1, 2 and 3 each set all three; for state 0 the
// badge and the stamp have no style sheet.
void tst_FormMyCoupon::cardLooks_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("cover");
    QTest::addColumn<QString>("badge");
    QTest::addColumn<QString>("stamp");
    QTest::newRow("unused") << 1 << "background:#0097F0;" << "border-image: url(:/res/coupon/coupon_nouser.png);"
                            << "border-image: none";
    QTest::newRow("used") << 2 << "background:#c3c3c3; " << "border-image: none;"
                          << "border-image: url(:/res/coupon/coupon_alreadyuser.png)";
    QTest::newRow("expired") << 3 << "background:#c3c3c3;" << "border-image: none;"
                             << "border-image: url(:/res/coupon/coupon_invalid_2.png)";
    QTest::newRow("other: the designer look") << 0 << "background:#0097F0;" << "" << "";
}

void tst_FormMyCoupon::cardLooks()
{
    QFETCH(int, state);
    QFETCH(QString, cover);
    QFETCH(QString, badge);
    QFETCH(QString, stamp);
    FormCoupon card;
    card.initData(1, "满减", "t", "几何入门", 5, "s", state, "2027-01-31");
    QCOMPARE(card.findChild<QLabel *>("labelNumber")->text(), QStringLiteral("5"));
    QCOMPARE(card.findChild<QLabel *>("labelRange")->text(), QStringLiteral("几何入门"));
    QCOMPARE(card.findChild<QWidget *>("widgetCover")->styleSheet(), cover);
    QCOMPARE(card.findChild<QWidget *>("widgetNoUser")->styleSheet(), badge);
    QCOMPARE(card.findChild<QWidget *>("widgetAreadyUser")->styleSheet(), stamp);
}

// Without initData() the card shows the texts it is built with, and these form a complete coupon
// of their own, so changing them changes what the user sees.
void tst_FormMyCoupon::unfilledCardIsTheWelcomeCoupon()
{
    FormCoupon card;
    QCOMPARE(card.findChild<QLabel *>("label_8")->text(), QStringLiteral("¥"));
    QCOMPARE(card.findChild<QLabel *>("labelNumber")->text(), QStringLiteral("30"));
    QCOMPARE(card.findChild<QLabel *>("labelName")->text(), QStringLiteral("天降红包"));
    QCOMPARE(card.findChild<QLabel *>("labelValidity")->text(), QStringLiteral("2018-12-31"));
    QCOMPARE(card.findChild<QLabel *>("labelRange")->text(), QStringLiteral("指定课程"));
    QVERIFY(card.findChild<QTextEdit *>("textEdit")->toPlainText().contains("4、优惠券仅能自己使用，不能参与赠送等行为"));
}

KUVO_TEST_MAIN(tst_FormMyCoupon)
#include "tst_FormMyCoupon.moc"
