/*
 * Checks the geometry behind the blackboard with tables of worked cases: points as shares of the
 * canvas, sizes of fitted and shared pictures, scaling of an original-size picture, and where a
 * drag or a stray point ends up. A slot named with _data fills a table; its partner fetches one
 * row at a time and compares what BoardGeometry returns. No board widget is built and the rows
 * share no state, so their order does not matter. The first test also passes its value through a
 * BoardMessage stroke and back.
 */
#include "blackboard/BoardGeometry.h"
#include "blackboard/BoardMessage.h"

#include "TestMain.h"

class tst_BoardGeometry : public QObject
{
    Q_OBJECT
private slots:
    // QtTest pairs these slots by name: X_data fills the table and X runs once per row. Renaming
    // one of a pair alone leaves QFETCH without its columns.
    void keepsTheSentValueOfAPoint_data();
    void keepsTheSentValueOfAPoint();
    void fitsPicturesIntoTheCanvas_data();
    void fitsPicturesIntoTheCanvas();
    void reducesSharedPictures_data();
    void reducesSharedPictures();
    void scalesOriginalSizeToTheBoard_data();
    void scalesOriginalSizeToTheBoard();
    void snapsDraggedSurface_data();
    void snapsDraggedSurface();
    void pinsPointsToTheCanvas_data();
    void pinsPointsToTheCanvas();
};

void tst_BoardGeometry::keepsTheSentValueOfAPoint_data()
{
    QTest::addColumn<QPointF>("pixel");
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<QPointF>("proportion");
    QTest::newRow("quarter") << QPointF(250, 125) << QSize(1000, 500) << QPointF(0.25, 0.25);
    QTest::newRow("edge counts") << QPointF(1000, 500) << QSize(1000, 500) << QPointF(1.0, 1.0);
    // A third is sent as 0.333333; the sender keeps that, not the single-precision third.
    QTest::newRow("third") << QPointF(1, 1) << QSize(3, 3) << QPointF(double(0.333333f), double(0.333333f));
    // Dividing by an empty canvas has no result, so the origin is expected instead.
    QTest::newRow("no canvas") << QPointF(5, 5) << QSize(0, 0) << QPointF(0, 0);
}

// The operator stores what it sends, so its board and every receiver's hold equal values.
void tst_BoardGeometry::keepsTheSentValueOfAPoint()
{
    QFETCH(QPointF, pixel);
    QFETCH(QSize, canvas);
    QFETCH(QPointF, proportion);
    const QPointF kept = BoardGeometry::sentProportion(pixel, canvas);
    QCOMPARE(kept, proportion);
    // The kept value is written as message text and parsed again. It must come back unchanged,
    // which holds only if it was already rounded to what the text can carry.
    const QPointF received = BoardMessage::readPoint(BoardMessage::strokePoint(1, BoardMessage::StrokeStart, kept));
    QCOMPARE(received.x(), kept.x());
    QCOMPARE(received.y(), kept.y());
}

void tst_BoardGeometry::fitsPicturesIntoTheCanvas_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<QSize>("shown");
    QTest::newRow("wide picture") << QSize(2000, 1000) << QSize(1000, 600) << QSize(1000, 500);
    // Fitting only shrinks: a picture with room to spare keeps its pixels.
    QTest::newRow("small picture kept") << QSize(400, 300) << QSize(1000, 600) << QSize(400, 300);
    QTest::newRow("small picture turned") << QSize(300, 400) << QSize(1000, 600) << QSize(300, 400);
    // The height decides here: 600 / 2000 = 0.3, so the width becomes 300.
    QTest::newRow("wide picture turned") << QSize(1000, 2000) << QSize(1000, 600) << QSize(300, 600);
    QTest::newRow("exactly the canvas") << QSize(1000, 600) << QSize(1000, 600) << QSize(1000, 600);
    // One row too many already scales both sides: 1000 × 600 / 601 = 998.3, cut to 998.
    QTest::newRow("one pixel too high") << QSize(1000, 601) << QSize(1000, 600) << QSize(998, 600);
    QTest::newRow("no picture") << QSize(0, 0) << QSize(1000, 600) << QSize(0, 0);
}

void tst_BoardGeometry::fitsPicturesIntoTheCanvas()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, canvas);
    QFETCH(QSize, shown);
    QCOMPARE(BoardGeometry::fitSize(picture, canvas), shown);
}

void tst_BoardGeometry::reducesSharedPictures_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("shared");
    // The width is brought to 1920: a factor of 0.64 makes 2000 rows 1280.
    QTest::newRow("large landscape") << QSize(3000, 2000) << QSize(1920, 1280);
    QTest::newRow("full HD unchanged") << QSize(1920, 1080) << QSize(1920, 1080);
    // 1080 × 1920 / 1921 = 1079.4, so losing one column costs a row as well.
    QTest::newRow("one pixel wider") << QSize(1921, 1080) << QSize(1920, 1079);
    QTest::newRow("large portrait") << QSize(2000, 4000) << QSize(1080, 2160);
    // Every portrait picture is made 1080 wide, also one that was narrower.
    QTest::newRow("narrow portrait made 1080 wide") << QSize(1000, 2000) << QSize(1080, 2160);
    // A square goes by the landscape width of 1920, not by the portrait width of 1080.
    QTest::newRow("square") << QSize(2400, 2400) << QSize(1920, 1920);
}

void tst_BoardGeometry::reducesSharedPictures()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, shared);
    QCOMPARE(BoardGeometry::sharedPictureSize(picture), shared);
}

void tst_BoardGeometry::scalesOriginalSizeToTheBoard_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("board");
    QTest::addColumn<QSize>("senderBoard");
    QTest::addColumn<int>("angle");
    QTest::addColumn<QSize>("scaled");
    QTest::addColumn<QRect>("surface");
    // The board is half as wide as the sender's (800 / 1600), so the picture is halved. Its 600
    // rows exceed the board's 450, and the surface grows to hold them.
    QTest::newRow("half board") << QSize(1600, 1200) << QSize(800, 450) << QSize(1600, 900) << 0
                                << QSize(800, 600) << QRect(0, 0, 800, 600);
    // Turned, the picture is 600 x 800. Each side of the surface is the larger of picture and
    // board: max(600, 800) by max(800, 450).
    QTest::newRow("half board turned") << QSize(1600, 1200) << QSize(800, 450) << QSize(1600, 900) << 90
                                       << QSize(800, 600) << QRect(0, 0, 800, 800);
    QTest::newRow("both sizes unknown") << QSize(640, 480) << QSize(-1, -1) << QSize(-1, -1) << 0
                                        << QSize(640, 480) << QRect(0, 0, 640, 480);
    QTest::newRow("picture smaller than the board") << QSize(200, 100) << QSize(800, 450) << QSize(800, 450)
                                                    << 0 << QSize(200, 100) << QRect(0, 0, 800, 450);
    // A sender size of nothing must not turn the picture inside out.
    QTest::newRow("sender board unknown") << QSize(640, 480) << QSize(800, 450) << QSize(-1, -1) << 0
                                          << QSize(640, 480) << QRect(0, 0, 800, 480);
}

void tst_BoardGeometry::scalesOriginalSizeToTheBoard()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, board);
    QFETCH(QSize, senderBoard);
    QFETCH(int, angle);
    QFETCH(QSize, scaled);
    QFETCH(QRect, surface);
    const QSize own = BoardGeometry::scaledToBoard(picture, board, senderBoard);
    QCOMPARE(own, scaled);
    // 90 and 270 leave a remainder and swap the sides, 0 and 180 do not. The size is scaled before
    // it is turned.
    const QSize turned = angle % 180 ? own.transposed() : own;
    QCOMPARE(BoardGeometry::originalSurfaceRect(turned, board), surface);
}

void tst_BoardGeometry::snapsDraggedSurface_data()
{
    QTest::addColumn<QPoint>("released");
    QTest::addColumn<QPoint>("rests");
    // A surface of 800 x 600 in an area of 800 x 450: it can go up by 150, not sideways.
    QTest::newRow("inside its range") << QPoint(0, -100) << QPoint(0, -100);
    QTest::newRow("pulled right of the left edge") << QPoint(30, -100) << QPoint(0, -100);
    QTest::newRow("pulled down below the top") << QPoint(0, 40) << QPoint(0, 0);
    // The lowest y allowed is 450 - 600 = -150; at -200 a gap of 50 would open below the picture.
    QTest::newRow("bottom edge inside the area") << QPoint(0, -200) << QPoint(0, -150);
    QTest::newRow("right edge inside the area") << QPoint(-20, -10) << QPoint(0, -10);
}

void tst_BoardGeometry::snapsDraggedSurface()
{
    QFETCH(QPoint, released);
    QFETCH(QPoint, rests);
    QCOMPARE(BoardGeometry::snapDrag(released, released, QSize(800, 600), QSize(800, 450)), rests);
}

void tst_BoardGeometry::pinsPointsToTheCanvas_data()
{
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QPoint>("pinned");
    QTest::addColumn<bool>("isInside");
    QTest::newRow("inside") << QPoint(10, 20) << QPoint(10, 20) << true;
    // The far edge belongs to the canvas: x = 100 is inside a width of 100, and 101 is the first
    // value outside.
    QTest::newRow("right edge") << QPoint(100, 20) << QPoint(100, 20) << true;
    QTest::newRow("past the right edge") << QPoint(101, 20) << QPoint(100, 20) << false;
    QTest::newRow("above") << QPoint(10, -5) << QPoint(10, 0) << false;
}

void tst_BoardGeometry::pinsPointsToTheCanvas()
{
    QFETCH(QPoint, pixel);
    QFETCH(QPoint, pinned);
    QFETCH(bool, isInside);
    // Both calls get the same canvas, so a point counts as inside exactly when pinning leaves it
    // where it was.
    QCOMPARE(BoardGeometry::clampToCanvas(pixel, QSize(100, 50)), pinned);
    QCOMPARE(BoardGeometry::isInsideCanvas(pixel, QSize(100, 50)), isInside);
}

KUVO_TEST_MAIN(tst_BoardGeometry)
#include "tst_BoardGeometry.moc"
