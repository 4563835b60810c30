/*
 * Runs purchases and playback charges directly against the simulator's cloud disk, payments and
 * sales objects, without a platform or routes between them. Each test starts from a freshly loaded
 * seed, so the balances it expects are absolute numbers: 50000 fen for the seller 1001 and 3600
 * for the buyer 1002. A purchase goes through the sales object, its money is checked in the
 * payments object, and its effect on the files is checked in the disk's listing as the buyer sees
 * it.
 */
#include "SimCloudDisk.h"
#include "SimDataSet.h"
#include "SimPayments.h"
#include "SimResourceSales.h"

#include "TestMain.h"

#include <QJsonArray>

#include <memory>

// Buying cloud-disk files and billing their playing in the simulator: balances, orders,
// and the buyer's rows.
class TestSimResourceSales : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void balancePurchaseMarksTheRowsBought();
    void qrPurchaseWaitsForItsPayment();
    void refusals_data();
    void refusals();
    void playingIsBilledToTheOwner_data();
    void playingIsBilledToTheOwner();
    void findsAFileAndCountsItsViews();

private:
    bool isListedAsBought(int buyer, int nfrId) const;
    // Today's income records of the user, newest first.
    QJsonArray incomesToday(int uiId) const;
    // Handlers report a refusal in "msg", so an empty result means that the request succeeded.
    static QString failure(const QJsonObject &reply) { return reply.value("msg").toString(); }

    SimDataSet m_data;
    std::unique_ptr<SimCloudDisk> m_disk;
    std::unique_ptr<SimPayments> m_payments;
    // Declared after the disk and the payments it is built on, so it is destroyed before them.
    std::unique_ptr<SimResourceSales> m_sales;
};

void TestSimResourceSales::init()
{
    QString error;
    const QString seed = qEnvironmentVariable("KUVO_SOURCE_DIR") + "/tools/platform-sim/seed.json";
    // Loaded before every test and every data row, unlike in a suite that loads once, because the
    // purchases change balances and ownership.
    QVERIFY2(m_data.load(seed, &error), qPrintable(error));
    m_disk = std::make_unique<SimCloudDisk>(m_data);
    m_payments = std::make_unique<SimPayments>(m_data, nullptr);
    m_sales = std::make_unique<SimResourceSales>(*m_disk, *m_payments);
}

bool TestSimResourceSales::isListedAsBought(int buyer, int nfrId) const
{
    // Lists the top folder of the seller 1001, with myUiId naming the user for whom the rows are
    // marked.
    const QJsonObject reply = m_disk->queryCloudList({{"uiId", "1001"}, {"parentId", "0"}, {"isGrant", "1"},
                                                      {"myUiId", QString::number(buyer)}, {"page", "1"},
                                                      {"rows", "100"}});
    for (const QJsonValue &row : reply.value("body").toObject().value("rows").toArray()) {
        // A bought row carries the file's own id in noId. The result is false both for a row
        // without that mark and for a file that is not among the 100 rows asked for, so a negative
        // check does not prove that the file is listed.
        if (row.toObject().value("nfrId").toInt() == nfrId)
            return row.toObject().value("noId").toInt() == nfrId;
    }
    return false;
}

QJsonArray TestSimResourceSales::incomesToday(int uiId) const
{
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    return m_payments
        ->queryConsumeList({{"earnerId", QString::number(uiId)}, {"beginDate", today}, {"endDate", today}})
        .value("body").toObject().value("rows").toArray();
}

void TestSimResourceSales::balancePurchaseMarksTheRowsBought()
{
    // Counted first because the day may already hold incomes, so the purchase is checked as one
    // more record than before.
    const int incomesBefore = incomesToday(1001).size();
    const QJsonObject reply = m_sales->buyResource({{"noGoodsId", "4203"}, {"uiId", "1002"}, {"noPayType", "1"},
                                                    {"source", "pc"}, {"flag", "1"}});
    QCOMPARE(failure(reply), QString());
    // 4203 costs 1250 fen, which leaves the buyer 2350.
    QCOMPARE(m_payments->balanceFen(1002), qint64(3600 - 1250));
    // The seller earns what the buyer paid, as an income record from the buyer.
    QCOMPARE(m_payments->balanceFen(1001), qint64(50000 + 1250));
    const QJsonArray incomes = incomesToday(1001);
    QCOMPARE(incomes.size(), incomesBefore + 1);
    // Income records are in yuan while balanceFen() is in fen: 1250 fen appear as 12.5, and the
    // seller's new balance of 51250 as 512.5.
    QCOMPARE(incomes.first().toObject().value("money").toDouble(), 12.5);
    QCOMPARE(incomes.first().toObject().value("fromId").toInt(), 1002);
    QCOMPARE(incomes.first().toObject().value("balance").toDouble(), 512.5);
    QVERIFY(isListedAsBought(1002, 4203));
    QVERIFY(isListedAsBought(1002, 4201));   // bought in the seed
    QVERIFY(!isListedAsBought(1002, 4207));
    // The mark belongs to the buyer, so another user must not see the same file as bought.
    QVERIFY(!isListedAsBought(1003, 4203));
}

void TestSimResourceSales::qrPurchaseWaitsForItsPayment()
{
    const QJsonObject reply = m_sales->buyResource({{"noGoodsId", "4201"}, {"uiId", "1003"}, {"noPayType", "3"}});
    const QString orderId = reply.value("body").toObject().value("orderId").toString();
    QVERIFY(!orderId.isEmpty());
    QCOMPARE(reply.value("body").toObject().value("qrCode").toString(), m_payments->payUrl(orderId));
    // The poll asks for this order only once it is paid, so it finds no row before pay() and one
    // row after it.
    const QJsonObject poll{{"flag", "1"}, {"noOrderid", orderId}, {"noPayStatus", "1"}};
    QVERIFY(m_payments->queryList(poll).value("body").toObject().value("rows").toArray().isEmpty());
    QVERIFY(!isListedAsBought(1003, 4201));

    // Placing the order must not credit the seller yet; the 1000 fen arrive with the payment.
    QCOMPARE(m_payments->balanceFen(1001), qint64(50000));

    QVERIFY(m_payments->pay(orderId));
    QCOMPARE(m_payments->queryList(poll).value("body").toObject().value("rows").toArray().size(), 1);
    QVERIFY(isListedAsBought(1003, 4201));
    // A QR payment does not draw on the buyer's balance, which is 0 here although the order cost
    // 1000 fen.
    QCOMPARE(m_payments->balanceFen(1003), qint64(0));
    QCOMPARE(m_payments->balanceFen(1001), qint64(50000 + 1000));
    QVERIFY(!m_payments->pay(orderId));
    QCOMPARE(m_payments->balanceFen(1001), qint64(50000 + 1000));  // paid once, earned once
}

void TestSimResourceSales::refusals_data()
{
    QTest::addColumn<QString>("nfrId");
    QTest::addColumn<QString>("buyer");
    QTest::addColumn<QString>("payType");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("not for sale") << "4202" << "1002" << "1" << "资源不存在或未上架";
    QTest::newRow("no such file") << "9999" << "1002" << "1" << "资源不存在或未上架";
    QTest::newRow("own file") << "4201" << "1001" << "1" << "不能购买自己的资源";
    // The same buyer and file go through in the QR test. Here pay type 1 takes the money from the
    // balance, which does not cover the price.
    QTest::newRow("balance short") << "4201" << "1003" << "1" << "余额不足，请先充值";
    QTest::newRow("unknown pay type") << "4207" << "1002" << "4" << "支付方式有误";
}

void TestSimResourceSales::refusals()
{
    QFETCH(QString, nfrId);
    QFETCH(QString, buyer);
    QFETCH(QString, payType);
    QFETCH(QString, refusal);
    // Read before the attempt, because the buyers in the rows hold different balances.
    const qint64 before = m_payments->balanceFen(buyer.toInt());
    QCOMPARE(failure(m_sales->buyResource({{"noGoodsId", nfrId}, {"uiId", buyer}, {"noPayType", payType}})), refusal);
    QCOMPARE(m_payments->balanceFen(buyer.toInt()), before);
    QCOMPARE(m_payments->balanceFen(1001), qint64(50000));  // the owner earned nothing either
    QVERIFY(!m_disk->isBought(buyer.toInt(), nfrId.toInt()));
    // What was bought once is not sold again.
    QCOMPARE(failure(m_sales->buyResource({{"noGoodsId", "4205"}, {"uiId", "1002"}, {"noPayType", "1"}})), QString());
    QCOMPARE(failure(m_sales->buyResource({{"noGoodsId", "4205"}, {"uiId", "1002"}, {"noPayType", "1"}})),
             QString("您已购买过该资源"));
}

void TestSimResourceSales::playingIsBilledToTheOwner_data()
{
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<qint64>("fen");
    // One fen for each minute begun: 1 and 60 seconds both cost 1, 61 seconds cost 2, and 3600
    // seconds cost 60.
    QTest::newRow("one second") << "1" << qint64(1);
    QTest::newRow("a minute") << "60" << qint64(1);
    QTest::newRow("a minute and a second") << "61" << qint64(2);
    QTest::newRow("an hour") << "3600" << qint64(60);
}

void TestSimResourceSales::playingIsBilledToTheOwner()
{
    QFETCH(QString, seconds);
    QFETCH(qint64, fen);
    const QJsonObject reply = m_sales->chargePlayback({{"nfrId", "4206"}, {"seconds", seconds}, {"uiId", "1002"}});
    QCOMPARE(failure(reply), QString());
    // The owner of the file pays for its playing; the viewer 1002 keeps the full 3600 fen.
    QCOMPARE(m_payments->balanceFen(1001), 50000 - fen);
    QCOMPARE(m_payments->balanceFen(1002), qint64(3600));
    // Zero seconds are refused as a bad parameter instead of being billed as a begun minute or as
    // nothing.
    QCOMPARE(failure(m_sales->chargePlayback({{"nfrId", "4206"}, {"seconds", "0"}})), QString("参数错误"));
}

void TestSimResourceSales::findsAFileAndCountsItsViews()
{
    QCOMPARE(m_disk->findById({{"nfrId", "4201"}}).value("body").toObject().value("uiId").toInt(), 1001);
    QCOMPARE(failure(m_disk->findById({{"nfrId", "9999"}})), QString("资源不存在"));
    QJsonObject counts = m_disk->updateOperateTimes({{"nfrId", "4201"}, {"flag", "1"}, {"number", "1"}});
    QCOMPARE(counts.value("body").toObject().value("watchCount").toInt(), 13);
    counts = m_disk->updateOperateTimes({{"nfrId", "4201"}, {"flag", "2"}, {"number", "1"}});
    QCOMPARE(counts.value("body").toObject().value("downCount").toInt(), 4);
    // Flag 2 raises the download count only, so the watch count must still be the 13 left by the
    // call with flag 1.
    QCOMPARE(counts.value("body").toObject().value("watchCount").toInt(), 13);
    QCOMPARE(failure(m_disk->updateOperateTimes({{"nfrId", "4201"}, {"flag", "3"}, {"number", "1"}})),
             QString("参数错误"));
}

KUVO_TEST_MAIN(TestSimResourceSales)
#include "tst_SimResourceSales.moc"
