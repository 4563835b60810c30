/*
 * Asks ScreenshotFile::name for a file name and checks that it avoids those already taken. The
 * name is the moment in milliseconds since 1970, and a set of names stands in for the folder,
 * reached only through a callback.
 */
#include "classroom/ScreenshotFile.h"

#include <QSet>
#include <QtTest>

// Names of classroom screenshots: never one already in use.
class tst_ScreenshotFile : public QObject
{
    Q_OBJECT
private slots:
    void nameIsFree_data();
    void nameIsFree();
};

void tst_ScreenshotFile::nameIsFree_data()
{
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("name");
    QTest::newRow("free") << QStringList() << "1734490000123.png";
    // The first name has no number, so the second picture of a millisecond gets _2, and the count
    // goes up from there until a name is free.
    QTest::newRow("same millisecond") << QStringList{"1734490000123.png"} << "1734490000123_2.png";
    QTest::newRow("three of one millisecond")
        << QStringList{"1734490000123.png", "1734490000123_2.png"} << "1734490000123_3.png";
    // Only the exact name counts as taken.
    QTest::newRow("other moments taken") << QStringList{"1734490000122.png", "1734490000124.png"}
                                         << "1734490000123.png";
}

void tst_ScreenshotFile::nameIsFree()
{
    QFETCH(QStringList, taken);
    QFETCH(QString, name);
    const QSet<QString> inUse(taken.begin(), taken.end());
    const QDateTime takenAt = QDateTime::fromMSecsSinceEpoch(1734490000123LL, Qt::UTC);
    // The callback is asked about complete names with their ending, which is why the rows list
    // "1734490000123.png" and not the bare number.
    QCOMPARE(ScreenshotFile::name(takenAt, [&inUse](const QString &candidate) { return inUse.contains(candidate); }),
             name);
}

QTEST_GUILESS_MAIN(tst_ScreenshotFile)
#include "tst_ScreenshotFile.moc"
