/*
 * Checks two static TeachingLayout functions from tables: the rectangles for a number of windows
 * on a page, and the order of window names once gaps are closed. Qt Test runs each test function
 * once per row of the _data function of the same name. A row compares the whole result of one call
 * and leaves nothing behind for the next.
 */
#include "classroom/TeachingLayout.h"

#include <QtTest>

// Where the teaching windows sit and how the occupied ones close ranks.
class tst_TeachingLayout : public QObject
{
    Q_OBJECT
private slots:
    void geometry_data();
    void geometry();
    void compacted_data();
    void compacted();
};

void tst_TeachingLayout::geometry_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QVector<QRect>>("expected");
    // An odd page: the halves are whole pixels, rounded down.
    QTest::newRow("none") << 0 << QVector<QRect>{};
    QTest::newRow("one fills the page") << 1 << QVector<QRect>{{0, 0, 1001, 601}};
    // 1001 / 2 gives 500, so the two columns cover x 0 to 999 and pixel column 1000 stays free;
    // the height is not split and keeps all 601.
    QTest::newRow("two side by side") << 2 << QVector<QRect>{{0, 0, 500, 601}, {500, 0, 500, 601}};
    QTest::newRow("three: one left, two right")
        << 3 << QVector<QRect>{{0, 0, 500, 601}, {500, 0, 500, 300}, {500, 300, 500, 300}};
    QTest::newRow("four clockwise from the top left")
        << 4 << QVector<QRect>{{0, 0, 500, 300}, {500, 0, 500, 300}, {500, 300, 500, 300}, {0, 300, 500, 300}};
    // Past four windows the result is an empty list, the same as for none.
    QTest::newRow("five") << 5 << QVector<QRect>{};
}

void tst_TeachingLayout::geometry()
{
    QFETCH(int, n);
    QFETCH(QVector<QRect>, expected);
    QCOMPARE(TeachingLayout::geometry(n, 1001, 601), expected);
}

void tst_TeachingLayout::compacted_data()
{
    QTest::addColumn<QStringList>("windows");
    QTest::addColumn<QStringList>("expected");
    // An empty string marks a vacant window: the occupied ones keep their order, and the list
    // keeps its length of four.
    QTest::newRow("gap in the middle") << QStringList{"1,1", "", "3,1", "4,8"} << QStringList{"1,1", "3,1", "4,8", ""};
    QTest::newRow("first vacant") << QStringList{"", "2,1", "", ""} << QStringList{"2,1", "", "", ""};
    QTest::newRow("all vacant") << QStringList{"", "", "", ""} << QStringList{"", "", "", ""};
    QTest::newRow("full") << QStringList{"1,1", "2,1", "3,1", "4,1"} << QStringList{"1,1", "2,1", "3,1", "4,1"};
}

void tst_TeachingLayout::compacted()
{
    QFETCH(QStringList, windows);
    QFETCH(QStringList, expected);
    QCOMPARE(TeachingLayout::compacted(windows), expected);
}

QTEST_GUILESS_MAIN(tst_TeachingLayout)
#include "tst_TeachingLayout.moc"
