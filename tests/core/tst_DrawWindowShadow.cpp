/*
 * Paints the shadow frame of a window onto a transparent image and compares the alpha of single
 * pixels with expected values. The table covers the four edges, the corners and one content pixel,
 * and repeats two checks at another size to show that the frame follows the window. In these
 * values the frame is five pixels wide, so the content starts at (5, 5).
 */
#include "core/DrawWindowShadow.h"

#include "TestMain.h"

#include <QPainter>

class tst_DrawWindowShadow : public QObject
{
    Q_OBJECT
private slots:
    void alphaAcrossFrame_data();
    void alphaAcrossFrame();
    void tinyWindowShowsOnlyCorners();
};

// Paints the frame of a window of the given size onto a transparent picture.
static QImage paintFrame(const QSize &size)
{
    QWidget window;
    window.resize(size);
    QImage image(size, QImage::Format_ARGB32);
    // A QImage made from a size holds undefined pixels, so without this fill the untouched ones
    // would have no dependable alpha.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    DrawWindowShadow(&window, painter);
    painter.end();
    return image;
}

void tst_DrawWindowShadow::alphaAcrossFrame_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("pixel");   // negative: counted from the right or bottom
    QTest::addColumn<int>("alpha");
    const QSize login(360, 498);
    // Alpha grows towards the content, from 5 in column 0 through 29 in the middle to 74 in column
    // 4, and the opposite edge mirrors it.
    QTest::newRow("left edge, outermost") << login << QPoint(0, 200) << 5;
    QTest::newRow("left edge, innermost") << login << QPoint(4, 200) << 74;
    QTest::newRow("right edge, outermost") << login << QPoint(-1, 200) << 5;
    QTest::newRow("right edge, innermost") << login << QPoint(-5, 200) << 74;
    QTest::newRow("top edge, middle") << login << QPoint(180, 2) << 29;
    QTest::newRow("bottom edge, outermost") << login << QPoint(180, -1) << 5;
    QTest::newRow("top-left corner tip") << login << QPoint(0, 0) << 0;
    QTest::newRow("top-left next to content") << login << QPoint(4, 4) << 47;
    QTest::newRow("top-left along edge") << login << QPoint(3, 4) << 31;
    QTest::newRow("top-right next to content") << login << QPoint(-5, 4) << 47;
    QTest::newRow("bottom-left tip") << login << QPoint(0, -1) << 0;
    QTest::newRow("bottom-right next to content") << login << QPoint(-5, -5) << 47;
    QTest::newRow("bottom-right along edge") << login << QPoint(-1, -5) << 3;
    QTest::newRow("content untouched") << login << QPoint(5, 5) << 0;
    QTest::newRow("resized: corner follows") << QSize(200, 120) << QPoint(-5, -5) << 47;
    QTest::newRow("resized: edge follows") << QSize(200, 120) << QPoint(-1, 60) << 5;
}

void tst_DrawWindowShadow::alphaAcrossFrame()
{
    QFETCH(QSize, size);
    QFETCH(QPoint, pixel);
    QFETCH(int, alpha);
    const QImage frame = paintFrame(size);
    // For a width of 360, -1 becomes 359, the last column, and -5 becomes 355, the innermost
    // column of the right edge.
    const int x = pixel.x() < 0 ? size.width() + pixel.x() : pixel.x();
    const int y = pixel.y() < 0 ? size.height() + pixel.y() : pixel.y();
    QCOMPARE(qAlpha(frame.pixel(x, y)), alpha);
    // Faint pixels lose their colour to rounding; the solid ones show the grey.
    if (alpha >= 40)
        QVERIFY(qAbs(qRed(frame.pixel(x, y)) - 167) <= 3);
}

void tst_DrawWindowShadow::tinyWindowShowsOnlyCorners()
{
    // 10 × 10 is four corners meeting; the edges have no length left.
    const QImage frame = paintFrame(QSize(10, 10));
    QCOMPARE(qAlpha(frame.pixel(4, 4)), 47);
    QCOMPARE(qAlpha(frame.pixel(5, 5)), 47);
    // An edge would give 5 in its outermost row; 3 is the corner's value there, as in the row
    // "bottom-right along edge".
    QCOMPARE(qAlpha(frame.pixel(4, 0)), 3);
    QCOMPARE(qAlpha(frame.pixel(9, 9)), 0);
    // Less than two corners fit in either direction. No pixel is compared; the call only has to
    // return.
    paintFrame(QSize(6, 3));   // smaller still: must not fail
}

KUVO_TEST_MAIN(tst_DrawWindowShadow)
#include "tst_DrawWindowShadow.moc"
