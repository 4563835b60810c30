/*
 * Loads two-coloured pictures into the poster cutter and checks zooming, dragging and the pixmaps
 * it sends. The picture sits in a label inside the cutter, and the tests read that label directly:
 * its position is the drag offset and its size the zoomed size. Input goes in through the public
 * methods or as synthetic mouse and wheel events, and cuts come back through signal_PosterSend.
 */
#include "courses/WidgetPosterCut.h"

#include "TestMain.h"

#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>

// The cutter is driven at 380 by 380, the size the head photo dialog gives it, with
// pictures written in two colours so a cut shows where the picture lay.
class tst_WidgetPosterCut : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void loadChecksMinimumSize_data();
    void loadChecksMinimumSize();
    void zoomStaysWithinBounds_data();
    void zoomStaysWithinBounds();
    void wheelZoomsOnePointPerEvent_data();
    void wheelZoomsOnePointPerEvent();
    void cutShowsFrameAfterDrag();
    void fitModeCentresPicture();
    void emptyCutterEmits();

private:
    QString picture(int width, int height);
    // The label belongs to the cutter. Tests also move it directly to give it a position that a
    // later zoom may keep or reset.
    static QLabel *poster(WidgetPosterCut &cutter)
    {
        return cutter.findChild<QLabel *>(QStringLiteral("LabelPoster"));
    }

    // Sends one event straight to the widget, handled before the call returns. Local and global
    // position are the same point, which is enough for a drag measured by differences. Press and
    // move report the left button as held, a release reports none.
    static void sendMouse(QWidget *target, QEvent::Type type, QPoint global,
                          Qt::MouseButton button)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton
                                                                         : Qt::LeftButton;
        QMouseEvent event(type, QPointF(global), QPointF(global), button, held, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

    QTemporaryDir m_dir;
};

void tst_WidgetPosterCut::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// A picture red on its left half and blue on its right.
QString tst_WidgetPosterCut::picture(int width, int height)
{
    // The size is in the name, so each size gets its own file. For an odd width the halves differ
    // by one column: 401 gives 200 red and 201 blue.
    const QString path = m_dir.filePath(QStringLiteral("%1x%2.png").arg(width).arg(height));
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width / 2; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    image.save(path);
    return path;
}

// Both sides must reach the minimum on their own; 2000 on one side does not make up for 379 on the
// other.
void tst_WidgetPosterCut::loadChecksMinimumSize_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("isAccepted");
    QTest::newRow("exactly the minimum") << 380 << 380 << true;
    QTest::newRow("one pixel too narrow") << 379 << 2000 << false;
    QTest::newRow("one pixel too low") << 2000 << 379 << false;
    QTest::newRow("larger") << 800 << 600 << true;
}

void tst_WidgetPosterCut::loadChecksMinimumSize()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, isAccepted);
    WidgetPosterCut cutter;
    cutter.resize(380, 380);
    QCOMPARE(cutter.loadImage(380, 380, picture(width, height), false), isAccepted);
    // After a refusal the label covers the whole cutter instead of taking the picture's size.
    const QSize shown = isAccepted ? QSize(width, height) : cutter.size();
    QCOMPARE(poster(cutter)->size(), shown);
    QSignalSpy cuts(&cutter, &WidgetPosterCut::signal_PosterSend);
    cutter.sendCut();
    // A refused picture must not be kept: sendCut then has nothing to send.
    QCOMPARE(cuts.size(), isAccepted ? 1 : 0);
}

// 140 steps would lead to 240 or to -40 percent, well past either bound, so the limits have to
// hold.
void tst_WidgetPosterCut::zoomStaysWithinBounds_data()
{
    QTest::addColumn<bool>("isZoomIn");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("percent");
    QTest::newRow("one in") << true << 1 << 101;
    QTest::newRow("in stops at 150") << true << 140 << 150;
    QTest::newRow("out stops at 10") << false << 140 << 10;
}

void tst_WidgetPosterCut::zoomStaysWithinBounds()
{
    QFETCH(bool, isZoomIn);
    QFETCH(int, steps);
    QFETCH(int, percent);
    WidgetPosterCut cutter;
    cutter.resize(380, 380);
    // Odd sizes make the truncation visible: at 101 percent 401 becomes 405 and 399 becomes 402,
    // at 10 percent they become 40 and 39.
    QVERIFY(cutter.loadImage(380, 380, picture(401, 399), false));
    // Moved away from the corner so that the check for 0, 0 proves zoomStep puts the picture back
    // there.
    poster(cutter)->move(30, 40);
    for (int i = 0; i < steps; ++i)
        cutter.zoomStep(isZoomIn);
    QCOMPARE(cutter.zoomPercent(), percent);
    // Integer sizes truncate; every step starts again from the picture as read.
    QCOMPARE(poster(cutter)->geometry(), QRect(0, 0, 401 * percent / 100, 399 * percent / 100));
    QCOMPARE(poster(cutter)->pixmap()->size(), poster(cutter)->size());
}

// Only the sign of the delta counts. -360 is three notches of a common wheel yet zooms by one
// point, and zero falls on the side that zooms out.
void tst_WidgetPosterCut::wheelZoomsOnePointPerEvent_data()
{
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("percent");
    QTest::newRow("towards the user zooms in") << -360 << 101;
    QTest::newRow("away zooms out") << 120 << 99;
    QTest::newRow("zero zooms out") << 0 << 99;
}

void tst_WidgetPosterCut::wheelZoomsOnePointPerEvent()
{
    QFETCH(int, delta);
    QFETCH(int, percent);
    WidgetPosterCut cutter;
    cutter.resize(380, 380);
    QVERIFY(cutter.loadImage(380, 380, picture(400, 400), false));
    poster(cutter)->move(30, 40);
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&cutter, &wheel);
    QCOMPARE(cutter.zoomPercent(), percent);
    // Unlike zoomStep, the wheel leaves the picture where it was dragged.
    QCOMPARE(poster(cutter)->pos(), QPoint(30, 40));
}

void tst_WidgetPosterCut::cutShowsFrameAfterDrag()
{
    WidgetPosterCut cutter;
    cutter.resize(380, 380);
    cutter.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cutter));
    QVERIFY(cutter.loadImage(380, 380, picture(380, 380), false));
    QWidget *frame = cutter.findChild<QWidget *>(QStringLiteral("WidgetMain"));
    // Press at 100 and move to 150: the picture follows by the difference, 50 to the right.
    sendMouse(frame, QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton);
    sendMouse(frame, QEvent::MouseMove, QPoint(150, 100), Qt::NoButton);
    sendMouse(frame, QEvent::MouseButtonRelease, QPoint(150, 100), Qt::LeftButton);
    QCOMPARE(poster(cutter)->pos(), QPoint(50, 0));

    QSignalSpy cuts(&cutter, &WidgetPosterCut::signal_PosterSend);
    QTest::mouseDClick(frame, Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
    QCOMPARE(cuts.size(), 1);
    const QImage cut = cuts.first().first().value<QPixmap>().toImage();
    QCOMPARE(cut.size(), QSize(380, 380));
    // With the picture starting at x 50, red covers 50 to 239 and blue runs from 240 to the
    // frame's edge. Column 20 is therefore bare; without the drag it would be red.
    QCOMPARE(QColor(cut.pixel(20, 200)), QColor(222, 222, 222));   // uncovered frame
    QCOMPARE(QColor(cut.pixel(100, 200)), QColor(Qt::red));
    QCOMPARE(QColor(cut.pixel(300, 200)), QColor(Qt::blue));
}

// In fit mode the picture is scaled to the given box with its proportions kept: 600 by 600 in 375
// by 225 becomes 225 by 225, while the label keeps the box's size.
void tst_WidgetPosterCut::fitModeCentresPicture()
{
    WidgetPosterCut cutter;
    cutter.resize(450, 270);
    cutter.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cutter));
    QVERIFY(cutter.loadImage(375, 225, picture(600, 600), true));
    // The frame is wider than the square fitted to its height: centred at (450-270)/2.
    QCOMPARE(poster(cutter)->geometry(), QRect(90, 0, 375, 225));
    QCOMPARE(poster(cutter)->pixmap()->size(), QSize(225, 225));
    QCOMPARE(cutter.zoomPercent(), 100);
    cutter.zoomStep(true);
    // The fitted view counts as 100 percent, but the next step works from the picture's own size:
    // 600 * 101 / 100 is 606, so the view jumps from 225 to 606.
    QCOMPARE(poster(cutter)->size(), QSize(606, 606));
}

// Without a picture sendCut stays silent, but sendOriginal still emits, with a null pixmap, so
// receivers have to expect one. Zooming changes nothing.
void tst_WidgetPosterCut::emptyCutterEmits()
{
    WidgetPosterCut cutter;
    QSignalSpy sent(&cutter, &WidgetPosterCut::signal_PosterSend);
    cutter.sendCut();
    QCOMPARE(sent.size(), 0);
    cutter.sendOriginal();
    QCOMPARE(sent.size(), 1);
    QVERIFY(sent.first().first().value<QPixmap>().isNull());
    cutter.zoomStep(true);
    QCOMPARE(cutter.zoomPercent(), 100);
}

KUVO_TEST_MAIN(tst_WidgetPosterCut)
#include "tst_WidgetPosterCut.moc"
