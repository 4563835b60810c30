#include "classroom/ToolPopups.h"

#include <QtTest>

// Where the hover panels of the classroom window go.
class tst_ToolPopups : public QObject
{
    Q_OBJECT
private slots:
    void besideToolColumn_data();
    void besideToolColumn();
    void underLiveBox();
};

void tst_ToolPopups::besideToolColumn_data()
{
    QTest::addColumn<int>("columnX");
    QTest::addColumn<int>("buttonTop");
    QTest::addColumn<int>("buttonHeight");
    QTest::addColumn<QSize>("panel");
    QTest::addColumn<QPoint>("topLeft");
    QTest::newRow("even sizes") << 1200 << 300 << 30 << QSize(120, 60) << QPoint(1080, 285);
    // Both halves are whole pixels, each rounded down on its own.
    QTest::newRow("odd sizes") << 1200 << 300 << 31 << QSize(120, 123) << QPoint(1080, 254);
    // A panel taller than the space above the button starts above the window's top.
    QTest::newRow("above the window") << 1200 << 10 << 30 << QSize(120, 123) << QPoint(1080, -36);
}

void tst_ToolPopups::besideToolColumn()
{
    QFETCH(int, columnX);
    QFETCH(int, buttonTop);
    QFETCH(int, buttonHeight);
    QFETCH(QSize, panel);
    QFETCH(QPoint, topLeft);
    QCOMPARE(ToolPopups::besideToolColumn(columnX, buttonTop, buttonHeight, panel), topLeft);
}

void tst_ToolPopups::underLiveBox()
{
    QCOMPARE(ToolPopups::underLiveBox(900, 80, 370, 40), QPoint(610, 40));
}

QTEST_GUILESS_MAIN(tst_ToolPopups)
#include "tst_ToolPopups.moc"
