/*
 * Checks the payment rules directly, with no window and no server: QrPayPoll for watching a QR
 * payment, PayWays for the codes and texts of pay ways, and Money for amounts. Most tests are
 * table-driven: the function ending in _data fills the rows, and the one without the ending runs
 * once for each row and reads its columns with QFETCH. Where time matters the poll gets a clock
 * that reads a local variable, so a minute passes by adding to a number. Each test builds its own
 * poll, so the tests share no state.
 */
#include "core/Money.h"
#include "payments/PayWays.h"
#include "payments/QrPayPoll.h"

#include "TestMain.h"

#include <QJsonArray>
#include <QSignalSpy>

// QTest keeps the cells of a data table as QVariant, so an enum used as a column type has to be
// known to the meta-type system.
Q_DECLARE_METATYPE(PayWay)

// The small rules every payment window shares: the watch over a QR payment, the
// pay-way codes of each request and the form amounts are shown in.
class tst_PaymentRules : public QObject
{
    Q_OBJECT
private slots:
    void onlyTheLatestOrderIsWatched();
    void paidCountsOnceAndOnlyForTheOrderWatched_data();
    void paidCountsOnceAndOnlyForTheOrderWatched();
    void windowIsOverOnlyAfterItsLength_data();
    void windowIsOverOnlyAfterItsLength();
    void payWayCodesOfEachRequest_data();
    void payWayCodesOfEachRequest();
    void rechargeRecordTexts_data();
    void rechargeRecordTexts();
    void shortAmounts_data();
    void shortAmounts();
    void fixedAmounts_data();
    void fixedAmounts();
};

// Builds a status reply with a numeric code and the rows nested under body. Cases that need a text
// code, a missing code or rows of the wrong type write out their object by hand instead.
static QJsonObject statusReply(int code, const QJsonArray &rows)
{
    return QJsonObject{{"code", code}, {"msg", ""}, {"body", QJsonObject{{"rows", rows}}}};
}

void tst_PaymentRules::onlyTheLatestOrderIsWatched()
{
    QrPayPoll poll(1000, 60000);
    qint64 now = 5000;
    // The lambda holds now by reference, so each later addition to now is what the poll reads as
    // the current time.
    poll.setClock([&now] { return now; });
    // placeOrder takes the amount and returns a tag for that request; the order id comes later,
    // through watch. A reply is matched to its order by this tag.
    void *first = poll.placeOrder("20");
    void *second = poll.placeOrder("50");
    QVERIFY(first != second);
    QVERIFY(poll.watch(second, "B"));
    QVERIFY(!poll.watch(first, "A"));   // the older reply, arriving last
    // A refused watch must leave the running one as it was: still order B with its 50 yuan, not
    // A's id beside B's amount.
    QCOMPARE(poll.orderId(), QStringLiteral("B"));
    QCOMPARE(poll.amount(), QStringLiteral("50"));
    QVERIFY(poll.isRunning());
    now += 1500;
    // The watch began at 5000 and the clock now reads 6500, so 1500 ms have passed.
    QCOMPARE(poll.elapsedMs(), 1500);
}

void tst_PaymentRules::paidCountsOnceAndOnlyForTheOrderWatched_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<bool>("isOfWatchedOrder");
    QTest::addColumn<bool>("isPaid");
    const QJsonArray oneRow{QJsonObject{{"orderId", "B"}}};
    // Paid means code 0 together with at least one row. The row names order B although the test
    // watches A for it, so the decision rests on the tag of the query and not on the id inside the
    // row.
    QTest::newRow("paid") << statusReply(0, oneRow) << true << true;
    QTest::newRow("code as text") << QJsonObject{{"code", "0"}, {"body", QJsonObject{{"rows", oneRow}}}} << true << true;
    QTest::newRow("no rows") << statusReply(0, QJsonArray()) << true << false;
    QTest::newRow("refused") << statusReply(1, oneRow) << true << false;
    // A missing code reads 0, as in every other reply of the platform.
    QTest::newRow("no code") << QJsonObject{{"body", QJsonObject{{"rows", oneRow}}}} << true << true;
    // A plain text-to-number conversion gives 0 for "x", which would read as success. The failed
    // conversion has to be told apart from a real 0.
    QTest::newRow("code no number") << QJsonObject{{"code", "x"}, {"body", QJsonObject{{"rows", oneRow}}}} << true
                                    << false;
    // An empty reply also lacks a code, which reads 0; only the absent rows keep it from counting
    // as paid.
    QTest::newRow("no answer") << QJsonObject() << true << false;
    QTest::newRow("rows not a list") << QJsonObject{{"code", 0}, {"body", QJsonObject{{"rows", 1}}}} << true << false;
    QTest::newRow("paid, of a replaced order") << statusReply(0, oneRow) << false << false;
}

void tst_PaymentRules::paidCountsOnceAndOnlyForTheOrderWatched()
{
    QFETCH(QJsonObject, reply);
    QFETCH(bool, isOfWatchedOrder);
    QFETCH(bool, isPaid);
    QrPayPoll poll(1000, 60000);
    QVERIFY(!poll.takePaid(reply, poll.statusTag()));   // nothing watched yet
    QVERIFY(poll.watch(poll.placeOrder("20"), "A"));
    // Taken while A is watched, as a query sent at that moment would carry it. In the
    // replaced-order row B is watched next, which must make this tag worthless even for a reply
    // that says paid.
    void *queryOfA = poll.statusTag();
    if (!isOfWatchedOrder)
        QVERIFY(poll.watch(poll.placeOrder("50"), "B"));
    QCOMPARE(poll.takePaid(reply, queryOfA), isPaid);
    QVERIFY(!poll.takePaid(reply, queryOfA));   // never twice
}

// The rows hold the comparison to whole seconds and to strictly greater. A window of 60999 ms
// counts as 60 s: 60999 ms elapsed is also 60 and not over, while 61000 ms is 61 and over. With
// ticks 8000 ms apart, the 7th falls at 56000 and the 8th at 64000.
void tst_PaymentRules::windowIsOverOnlyAfterItsLength_data()
{
    QTest::addColumn<qint64>("windowMs");
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<bool>("isOver");
    QTest::newRow("dialog, 7th tick") << qint64(60000) << qint64(56000) << false;
    QTest::newRow("dialog, exactly 60 s") << qint64(60000) << qint64(60000) << false;
    QTest::newRow("dialog, 8th tick") << qint64(60000) << qint64(64000) << true;
    QTest::newRow("whole seconds, 60.9 s") << qint64(60999) << qint64(60999) << false;
    QTest::newRow("whole seconds, 61 s") << qint64(60999) << qint64(61000) << true;
}

void tst_PaymentRules::windowIsOverOnlyAfterItsLength()
{
    QFETCH(qint64, windowMs);
    QFETCH(qint64, elapsedMs);
    QFETCH(bool, isOver);
    qint64 now = 100;
    QrPayPoll poll(8000, windowMs);
    poll.setClock([&now] { return now; });
    QVERIFY(poll.watch(poll.placeOrder("20"), "A"));
    now += elapsedMs;
    QCOMPARE(poll.isWindowOver(), isOver);
}

// One pay way has a different code in each request: WeChat is 1 for a recharge and an open order
// but 2 for a purchase. The codes must not be swapped between requests. The recharge cell of the
// balance row is only a filler, as the test skips it.
void tst_PaymentRules::payWayCodesOfEachRequest_data()
{
    QTest::addColumn<PayWay>("way");
    QTest::addColumn<QString>("recharge");
    QTest::addColumn<QString>("openOrder");
    QTest::addColumn<QString>("purchase");
    QTest::newRow("balance") << PayWay::Balance << "1" << "3" << "1";
    QTest::newRow("WeChat Pay") << PayWay::WeChat << "1" << "1" << "2";
    QTest::newRow("Alipay") << PayWay::Alipay << "2" << "2" << "3";
}

void tst_PaymentRules::payWayCodesOfEachRequest()
{
    QFETCH(PayWay, way);
    QFETCH(QString, openOrder);
    QFETCH(QString, purchase);
    QFETCH(QString, recharge);
    if (way != PayWay::Balance)   // a recharge has no balance way
        QCOMPARE(PayWays::rechargeCode(way), recharge);
    QCOMPARE(PayWays::openOrderCode(way), openOrder);
    QCOMPARE(PayWays::purchaseCode(way), purchase);
}

// Codes outside 1 to 3, including the 0 of a missing field, give an empty text rather than a
// guess.
void tst_PaymentRules::rechargeRecordTexts_data()
{
    QTest::addColumn<int>("urhPayway");
    QTest::addColumn<QString>("text");
    QTest::newRow("WeChat Pay") << 1 << "微信";
    QTest::newRow("Alipay") << 2 << "支付宝";
    QTest::newRow("Apple") << 3 << "苹果";
    QTest::newRow("unknown") << 4 << "";
    QTest::newRow("missing") << 0 << "";
}

void tst_PaymentRules::rechargeRecordTexts()
{
    QFETCH(int, urhPayway);
    QFETCH(QString, text);
    QCOMPARE(PayWays::rechargeRecordText(urhPayway), text);
}

// The short form rounds to two decimals and then drops trailing zeros: 12.50 becomes 12.5, and
// 19.999 rounds to 20.00 and becomes 20.
void tst_PaymentRules::shortAmounts_data()
{
    QTest::addColumn<double>("yuan");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 20.0 << "20";
    QTest::newRow("half") << 12.5 << "12.5";
    QTest::newRow("fen") << 0.05 << "0.05";
    QTest::newRow("six digits") << 999999.0 << "999999";
    // Seven digits and more keep every fen: no rounding to six digits, no exponent.
    QTest::newRow("seven digits with fen") << 12345.67 << "12345.67";
    QTest::newRow("a million and more") << 1234567.8 << "1234567.8";
    QTest::newRow("just under a fen off") << 19.999 << "20";
    QTest::newRow("negative") << -3.2 << "-3.2";
    // The whole part is 0 here, so a sign taken from it alone would be lost.
    QTest::newRow("negative fen") << -0.05 << "-0.05";
    QTest::newRow("zero") << 0.0 << "0";
}

void tst_PaymentRules::shortAmounts()
{
    QFETCH(double, yuan);
    QFETCH(QString, text);
    QCOMPARE(Money::amountText(yuan), text);
}

// The fixed form starts from whole fen and keeps both decimals, so 1200 gives 12.00 where the
// short form would give 12. A single digit of fen is padded: 5 gives 0.05.
void tst_PaymentRules::fixedAmounts_data()
{
    QTest::addColumn<qint64>("fen");
    QTest::addColumn<QString>("text");
    QTest::newRow("half") << qint64(1250) << "12.50";
    QTest::newRow("whole") << qint64(1200) << "12.00";
    QTest::newRow("fen") << qint64(5) << "0.05";
    QTest::newRow("seven digits") << qint64(1234567) << "12345.67";
    // Division and remainder of -320 by 100 are -3 and -20, so the sign must be written once and
    // the remainder used without it.
    QTest::newRow("negative") << qint64(-320) << "-3.20";
}

void tst_PaymentRules::fixedAmounts()
{
    QFETCH(qint64, fen);
    QFETCH(QString, text);
    QCOMPARE(Money::fixedText(fen), text);
}

KUVO_TEST_GUILESS_MAIN(tst_PaymentRules)
#include "tst_PaymentRules.moc"
