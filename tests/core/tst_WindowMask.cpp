/*
 * Checks where a mask lies over its window and in which order: it starts hidden, takes its
 * rectangle when cover() is called, and then lies above siblings younger than itself.
 */
#include "core/WindowMask.h"

#include "TestMain.h"

class tst_WindowMask : public QObject
{
    Q_OBJECT
private slots:
    void coversTheWindowInsideItsShadow_data();
    void coversTheWindowInsideItsShadow();
    void liesAboveChildrenMadeLater();
};

void tst_WindowMask::coversTheWindowInsideItsShadow_data()
{
    QTest::addColumn<QSize>("windowSize");
    QTest::addColumn<int>("inset");
    QTest::addColumn<QRect>("covered");
    // The inset comes off both sides: 1303 - 2 * 5 = 1293 and 740 - 2 * 5 = 730.
    QTest::newRow("home window") << QSize(1303, 740) << 5 << QRect(5, 5, 1293, 730);
    QTest::newRow("no shadow") << QSize(400, 300) << 0 << QRect(0, 0, 400, 300);
    QTest::newRow("wide shadow") << QSize(400, 300) << 20 << QRect(20, 20, 360, 260);
}

void tst_WindowMask::coversTheWindowInsideItsShadow()
{
    QFETCH(QSize, windowSize);
    QFETCH(int, inset);
    QFETCH(QRect, covered);
    QWidget window;
    // Differs from every row's size, so a mask that kept its size from construction would fail.
    window.resize(100, 100);
    window.show();
    auto *mask = new WindowMask(&window, inset);
    QCOMPARE(window.findChild<QWidget *>(WindowMask::kObjectName), mask);
    QVERIFY(mask->isHidden());

    // The window may have changed its size since the mask was made.
    window.resize(windowSize);
    mask->cover();
    QVERIFY(mask->isVisible());
    QCOMPARE(mask->geometry(), covered);
    mask->hide();
    QVERIFY(mask->isHidden());
}

void tst_WindowMask::liesAboveChildrenMadeLater()
{
    QWidget window;
    window.resize(200, 200);
    auto *mask = new WindowMask(&window, 5);
    auto *later = new QWidget(&window);
    later->setGeometry(window.rect());
    window.show();
    mask->cover();
    // Qt stacks a later sibling above an earlier one, so the mask is found here only if cover()
    // raised it. The point (2, 2) lies in the 5 pixel inset and still belongs to the sibling.
    QCOMPARE(window.childAt(100, 100), mask);
    QVERIFY(window.childAt(2, 2) == later);
}

KUVO_TEST_MAIN(tst_WindowMask)
#include "tst_WindowMask.moc"
