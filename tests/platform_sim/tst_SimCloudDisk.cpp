/*
 * Lists, reprices, deletes and stores the seed's cloud files through the calls the page uses. The
 * seed is loaded once, and each test or row builds its own disk over it. The tests rely on a new
 * disk starting from the seed's state: one renames file 4202 and another deletes it, while later
 * rows still expect it unchanged. Replies are checked for their contents, and file() is then asked
 * what the disk really holds.
 */
#include "SimCloudDisk.h"
#include "SimDataSet.h"

#include "FakePlatform/FakePlatform.h"

#include "TestMain.h"

#include <QImage>
#include <QJsonArray>

// The simulator's cloud disk over the seed, as the cloud-disk page lists and changes it.
class TestSimCloudDisk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void listsInEveryForm_data();
    void listsInEveryForm();
    void marksBoughtRowsAndConversions();
    void refusesPricesThatAreNoAmount_data();
    void refusesPricesThatAreNoAmount();
    void deletesFoldersWithTheirContents();
    void storesRealSampleFiles();

private:
    static QList<int> ids(const QJsonObject &reply);
    SimDataSet m_data;
};

void TestSimCloudDisk::initTestCase()
{
    QString error;
    const QString seed = qEnvironmentVariable("KUVO_SOURCE_DIR") + "/tools/platform-sim/seed.json";
    QVERIFY2(m_data.load(seed, &error), qPrintable(error));
}

// Collects the row ids and sorts them, so the tests fix which rows are listed but not their order.
// A reply without a body or rows gives an empty list.
QList<int> TestSimCloudDisk::ids(const QJsonObject &reply)
{
    QList<int> found;
    for (const QJsonValue &row : reply.value("body").toObject().value("rows").toArray())
        found << row.toObject().value("nfrId").toInt();
    std::sort(found.begin(), found.end());
    return found;
}

void TestSimCloudDisk::listsInEveryForm_data()
{
    QTest::addColumn<QJsonObject>("params");
    QTest::addColumn<QList<int>>("ids");
    // The large row count keeps a whole listing on one page, including the folder with twelve
    // entries.
    const QJsonObject page{{"page", "1"}, {"rows", "1000"}};
    // Starts from a copy of the paging values and lays the row's own over them. A key given in
    // both takes the row's value, because insert replaces it.
    auto with = [page](const QJsonObject &more) {
        QJsonObject params = page;
        for (auto it = more.begin(); it != more.end(); ++it)
            params.insert(it.key(), it.value());
        return params;
    };
    QTest::newRow("own top level") << with({{"uiId", "1001"}, {"parentId", "0"}})
                                   << QList<int>{4001, 4002, 4003, 4004, 4201, 4202, 4203, 4204, 4205, 4206, 4207, 4208};
    // nfrType takes a list separated by commas, and the four folders, which are type 1, drop out.
    QTest::newRow("own, documents only") << with({{"uiId", "1001"}, {"parentId", "0"}, {"nfrType", "2,3,4"}})
                                         << QList<int>{4201, 4202, 4203};
    // Here uiId is the disk's owner and myUiId the user looking at it. Folders and files can both
    // be for sale.
    QTest::newRow("for sale") << with({{"uiId", "1001"}, {"parentId", "0"}, {"isGrant", "1"}, {"myUiId", "1002"}})
                              << QList<int>{4001, 4004, 4201, 4203, 4205, 4207};
    QTest::newRow("folders") << with({{"uiId", "1001"}, {"parentId", "0"}, {"nfrType", "1"}})
                             << QList<int>{4001, 4002, 4003, 4004};
    QTest::newRow("authorised to a course") << with({{"uiId", "1001"}, {"parentId", "0"}, {"isEmpower", "1"}, {"ciId", "2001"}})
                                            << QList<int>{4201, 4205};
    QTest::newRow("another user's disk") << with({{"uiId", "1002"}, {"parentId", "0"}}) << QList<int>{};
    QTest::newRow("folder of over ten") << with({{"uiId", "1001"}, {"parentId", "4004"}})
                                        << QList<int>{4101, 4102, 4103, 4104, 4105, 4106, 4107, 4108, 4109, 4110, 4111, 4112};
}

void TestSimCloudDisk::listsInEveryForm()
{
    QFETCH(QJsonObject, params);
    QFETCH(QList<int>, ids);
    SimCloudDisk disk(m_data);
    // The class name is needed because the fetched local called ids hides the method.
    QCOMPARE(TestSimCloudDisk::ids(disk.queryCloudList(params)), ids);
}

void TestSimCloudDisk::marksBoughtRowsAndConversions()
{
    SimCloudDisk disk(m_data);
    const QJsonArray rows = disk.queryCloudList({{"uiId", "1001"}, {"parentId", "0"}, {"isGrant", "1"}, {"myUiId", "1002"},
                                                 {"transfromFlag", "1"}, {"page", "1"}, {"rows", "1000"}})
                                .value("body").toObject().value("rows").toArray();
    QSet<int> bought;
    for (const QJsonValue &row : rows) {
        // The mere presence of noId marks a row as bought, whatever its value.
        if (row.toObject().contains("noId"))
            bought << row.toObject().value("nfrId").toInt();
        if (row.toObject().value("nfrId").toInt() == 4201)
            QCOMPARE(row.toObject().value("sthList").toArray().first().toObject().value("ciId").toInt(), 2001);
    }
    // Also proves that row 4201 was listed, without which the course check inside the loop would
    // never have run.
    QCOMPARE(bought, QSet<int>{4201});
}

void TestSimCloudDisk::refusesPricesThatAreNoAmount_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("whole") << "10" << true;
    QTest::newRow("two decimals") << "12.55" << true;
    // The limit itself is allowed: 99999 passes and 100000 is refused.
    QTest::newRow("highest") << "99999" << true;
    QTest::newRow("three decimals") << "1.005" << false;
    QTest::newRow("negative") << "-5" << false;
    QTest::newRow("above the highest") << "100000" << false;
    QTest::newRow("letters") << "abc" << false;
}

void TestSimCloudDisk::refusesPricesThatAreNoAmount()
{
    QFETCH(QString, price);
    QFETCH(bool, accepted);
    SimCloudDisk disk(m_data);
    // The price is sent along with a new .pdf name, so a refused price can be seen to stop the
    // rename too.
    const QJsonObject reply = disk.saveOrUpdate({{"nfrId", "4202"}, {"nfrName", "分式讲义.pdf"}, {"nfrDesc", "d"},
                                                 {"nfrPrice", price}, {"flag", "2"}});
    QCOMPARE(reply.value("code").toInt() == 0, accepted);
    // A rename to another suffix retypes the file, as the platform does.
    QCOMPARE(disk.file(4202).value("nfrType").toInt(), accepted ? 4 : 3);
}

void TestSimCloudDisk::deletesFoldersWithTheirContents()
{
    SimCloudDisk disk(m_data);
    // Mixes a folder and a single file in one request. The reply names only the two ids asked for,
    // although 4010 and 4011 go with folder 4001.
    const QJsonObject reply = disk.batchDeleteFile({{"nfrIds", "4001,4202"}, {"flag", "1"}});
    QCOMPARE(reply.value("body").toObject().value("nfrIds").toString(), QString("4001,4202"));
    for (int id : {4001, 4010, 4011, 4202})
        QVERIFY(disk.file(id).isEmpty());
    // A file in the same top level that wasn't named must survive.
    QVERIFY(!disk.file(4201).isEmpty());
}

void TestSimCloudDisk::storesRealSampleFiles()
{
    SimCloudDisk disk(m_data);
    FakePlatform platform;
    disk.storeSampleFiles(platform);
    // The opening bytes of the PDF and a successful decode of the picture show real content, which
    // a placeholder text under the same name would fail.
    QVERIFY(platform.storedFile("/group1/M00/00/00/yinshi_jiangyi.pdf").startsWith("%PDF"));
    QVERIFY(!QImage::fromData(platform.storedFile("/group1/M00/00/00/heiban.png")).isNull());
}

KUVO_TEST_MAIN(TestSimCloudDisk)
#include "tst_SimCloudDisk.moc"
