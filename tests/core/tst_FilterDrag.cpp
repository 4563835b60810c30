/*
 * Checks an event filter that lets the mouse drag a widget, with or without another widget as
 * bounds. Each row plays a press, two moves and a release, then compares the final position and
 * the number of release signals. The moved widget is larger than its container and covers it at
 * first, so a row can pull chosen edges inside and see them snap back.
 */
#include "core/FilterDrag.h"

#include "TestMain.h"

#include <QMouseEvent>

class tst_FilterDrag : public QObject
{
    Q_OBJECT
private slots:
    void drag_data();
    void drag();
};

// Sends a mouse event at a global position; the filter works on global positions only.
static void send(QWidget *target, QEvent::Type type, QPoint global, Qt::MouseButton button)
{
    // Qt's held buttons describe the state after the event, so a release has none left.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    QMouseEvent event(type, QPointF(1, 1), QPointF(global), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

void tst_FilterDrag::drag_data()
{
    QTest::addColumn<bool>("isLeftButton");
    QTest::addColumn<bool>("isDisabled");
    QTest::addColumn<bool>("hasBounds");
    QTest::addColumn<QPoint>("dropAt");   // the mouse moves from (0, 0) to here
    QTest::addColumn<QPoint>("finalPos");
    QTest::addColumn<int>("releaseSignals");
    // The moved widget is 300 × 200 at (-50, -50) in a 200 × 100 container.
    QTest::newRow("left drag follows the mouse")
        << true << false << false << QPoint(30, 40) << QPoint(-20, -10) << 1;
    // The signal does not depend on a move having happened; the disabled row below is the one that
    // expects none.
    QTest::newRow("right drag does not move, still signals")
        << false << false << false << QPoint(30, 40) << QPoint(-50, -50) << 1;
    QTest::newRow("disabled stays put")
        << true << true << false << QPoint(30, 40) << QPoint(-50, -50) << 0;
    // x becomes -50 + 70 = 20, which would uncover the left side, so it goes back to 0.
    QTest::newRow("left edge dropped inside bounds snaps to 0")
        << true << false << true << QPoint(70, 0) << QPoint(0, -50) << 1;
    // x becomes -200, putting the right edge at 100 of 200; meeting the bounds takes x = 200 - 300
    // = -100.
    QTest::newRow("right edge dropped inside bounds meets their right edge")
        << true << false << true << QPoint(-150, 0) << QPoint(-100, -50) << 1;
    QTest::newRow("top edge dropped inside bounds snaps to 0")
        << true << false << true << QPoint(0, 70) << QPoint(-50, 0) << 1;
    // y becomes -130, putting the bottom edge at 70 of 100; meeting the bounds takes y = 100 - 200
    // = -100.
    QTest::newRow("bottom edge dropped inside bounds meets their bottom edge")
        << true << false << true << QPoint(0, -80) << QPoint(-50, -100) << 1;
    QTest::newRow("two edges dropped inside snap both")
        << true << false << true << QPoint(70, 70) << QPoint(0, 0) << 1;
    // At (-80, -70) the widget reaches to 220 and 130, still past 200 and 100, so nothing snaps.
    QTest::newRow("covering drop keeps its place")
        << true << false << true << QPoint(-30, -20) << QPoint(-80, -70) << 1;
}

void tst_FilterDrag::drag()
{
    QFETCH(bool, isLeftButton);
    const Qt::MouseButton button = isLeftButton ? Qt::LeftButton : Qt::RightButton;
    QFETCH(bool, isDisabled);
    QFETCH(bool, hasBounds);
    QFETCH(QPoint, dropAt);
    QFETCH(QPoint, finalPos);
    QFETCH(int, releaseSignals);
    QWidget container;
    container.resize(200, 100);
    auto *moved = new QWidget(&container);
    moved->setGeometry(-50, -50, 300, 200);
    auto *filter = new FilterDrag(moved, hasBounds ? &container : nullptr);
    moved->installEventFilter(filter);
    if (isDisabled)
        filter->disableDrag();
    QSignalSpy released(filter, &FilterDrag::signal_MouseButtonRelease);

    send(moved, QEvent::MouseButtonPress, QPoint(0, 0), button);
    // The halfway stop catches distances added up twice: for a drop at (30, 40), x must end at
    // -20, not at -50 + 15 + 30 = -5.
    send(moved, QEvent::MouseMove, dropAt / 2, button);
    send(moved, QEvent::MouseMove, dropAt, button);
    send(moved, QEvent::MouseButtonRelease, dropAt, button);
    QCOMPARE(moved->pos(), finalPos);
    QCOMPARE(released.count(), releaseSignals);
}

KUVO_TEST_MAIN(tst_FilterDrag)
#include "tst_FilterDrag.moc"
