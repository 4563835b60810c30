/*
 * Looks up the ids of two folders, screenshots and recordings, in a JSON listing of the disk's
 * root. Each data row holds a listing and both expected ids, and the one test function asks for
 * both, so a row that has only one folder also checks that the other is reported as -1, not found.
 */
#include "clouddisk/CloudRootFolders.h"

#include <QJsonDocument>
#include <QtTest>

// How a root listing of the cloud disk names the folders other windows file into.
class tst_CloudRootFolders : public QObject
{
    Q_OBJECT
private slots:
    void idOfFolder_data();
    void idOfFolder();
};

void tst_CloudRootFolders::idOfFolder_data()
{
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<int>("screenshots");
    QTest::addColumn<int>("recordings");
    QTest::newRow("both") << QByteArray(R"([{"nfrName":"录像","nfrId":4002},{"nfrName":"截图","nfrId":4003}])")
                          << 4003 << 4002;
    QTest::newRow("neither") << QByteArray(R"([{"nfrName":"教案","nfrId":4001}])") << -1 << -1;
    QTest::newRow("empty listing") << QByteArray("[]") << -1 << -1;
    QTest::newRow("later row wins")
        << QByteArray(R"([{"nfrName":"截图","nfrId":7},{"nfrName":"截图","nfrId":9}])") << 9 << -1;
    // An id sent as text counts when it is a number: "12" gives 12.
    QTest::newRow("id as text") << QByteArray(R"([{"nfrName":"录像","nfrId":"12"}])") << -1 << 12;
    // A later row without a usable id does not undo the one found before it.
    QTest::newRow("later row without id")
        << QByteArray(R"([{"nfrName":"截图","nfrId":7},{"nfrName":"截图","nfrId":"x"}])") << 7 << -1;
    QTest::newRow("name differs by a blank") << QByteArray(R"([{"nfrName":"截图 ","nfrId":7}])") << -1 << -1;
    // Elements that are no objects are passed over, even a text equal to a folder name.
    QTest::newRow("row no object") << QByteArray(R"(["截图",5])") << -1 << -1;
}

void tst_CloudRootFolders::idOfFolder()
{
    QFETCH(QByteArray, rows);
    QFETCH(int, screenshots);
    QFETCH(int, recordings);
    // Text that does not parse becomes an empty array, so a typo in a row shows as -1 for both
    // ids.
    const QJsonArray listing = QJsonDocument::fromJson(rows).array();
    QCOMPARE(CloudRootFolders::idOf(listing, CloudRootFolders::screenshots()), screenshots);
    QCOMPARE(CloudRootFolders::idOf(listing, CloudRootFolders::recordings()), recordings);
}

QTEST_GUILESS_MAIN(tst_CloudRootFolders)
#include "tst_CloudRootFolders.moc"
