/*
 * Tests the drawing layer used while the desktop is shared: where its window and bar lie, how
 * strokes are stored and painted, and what ends it. With the pen off the window is just the bar;
 * switching the pen on enlarges it to the available screen area so that it can take the mouse.
 * Tests operate it through its buttons by object name, draw with simulated mouse events and read
 * the result from the grabbed pixels and from strokes(). Each run gets a new window from init(),
 * so no strokes or pen choices carry over.
 */
#include "classroom_tools/DesktopSharingPlacement.h"
#include "classroom_tools/DialogDesktopSharing.h"

#include "TestMain.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace {

// The bar's size serves both as input to the placement sums and as the window size expected with
// the pen off.
const QSize kBar(490, 30);

QPushButton *button(QWidget *window, const QString &name)
{
    return window->findChild<QPushButton *>(name);
}

// Grabs the window with its child widgets, so points under the bar or its buttons show those. The
// drawing tests therefore stay well below the top edge.
QColor pixel(QWidget *window, const QPoint &at)
{
    return window->grab().toImage().pixelColor(at);
}

// One press, one move and one release, which makes a straight line between the two points.
void stroke(QWidget *window, const QPoint &from, const QPoint &to)
{
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(window, to);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to);
}

} // namespace

class tst_DialogDesktopSharing : public QObject
{
    Q_OBJECT
private slots:
    void placement_data();
    void placement();
    void init();
    void cleanup();
    void strokesKeepTheirPen();
    void clickDrawsASquareDot();
    void penOffClearsStrokesAndKeepsPen();
    void onlyExitEndsTheSharing();

private:
    // The overlay shown and active with its pen on.
    DialogDesktopSharing *layer();

    std::unique_ptr<DialogDesktopSharing> m_sharing;
};

void tst_DialogDesktopSharing::placement_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("toolbarWindow");
    QTest::addColumn<QRect>("layerWindow");
    QTest::addColumn<QPoint>("barInLayer");
    // The bar is centred at the top: (1920 - 490) / 2 = 715. The small window stands there with
    // its bar at 0, while the full layer starts at 0 with its bar at 715, so the bar keeps its
    // place on the screen when the window grows. For 1365 the half of 875 is 437.
    QTest::newRow("1920x1040") << QRect(0, 0, 1920, 1040) << QRect(715, 0, 490, 30) << QRect(0, 0, 1920, 1040)
                               << QPoint(715, 0);
    // Odd widths round down.
    QTest::newRow("1365x728") << QRect(0, 0, 1365, 728) << QRect(437, 0, 490, 30) << QRect(0, 0, 1365, 728)
                              << QPoint(437, 0);
}

void tst_DialogDesktopSharing::placement()
{
    QFETCH(QRect, available);
    QFETCH(QRect, toolbarWindow);
    QFETCH(QRect, layerWindow);
    QFETCH(QPoint, barInLayer);
    const DesktopSharingPlacement::Layout toolbar = DesktopSharingPlacement::toolbar(available, kBar);
    QCOMPARE(toolbar.window, toolbarWindow);
    QCOMPARE(toolbar.bar, QPoint(0, 0));
    const DesktopSharingPlacement::Layout layer = DesktopSharingPlacement::layer(available, kBar);
    QCOMPARE(layer.window, layerWindow);
    QCOMPARE(layer.bar, barInLayer);
}

void tst_DialogDesktopSharing::init()
{
    m_sharing = std::make_unique<DialogDesktopSharing>();
    m_sharing->resetToolbar();
    m_sharing->show();
    m_sharing->activateWindow();
    // The tests send mouse and key events, so the window has to be active before they begin.
    QVERIFY(QTest::qWaitForWindowActive(m_sharing.get()));
}

void tst_DialogDesktopSharing::cleanup()
{
    m_sharing.reset();
}

// The click toggles the pen, so call this once per test on the new window; a second call would
// switch it off again.
DialogDesktopSharing *tst_DialogDesktopSharing::layer()
{
    QTest::mouseClick(button(m_sharing.get(), "pushButton_PenEnable"), Qt::LeftButton);
    return m_sharing.get();
}

void tst_DialogDesktopSharing::strokesKeepTheirPen()
{
    DialogDesktopSharing *sharing = layer();
    QCOMPARE(sharing->size(), QGuiApplication::primaryScreen()->availableGeometry().size());
    QTest::mouseClick(button(sharing, "pushButtonColor_3"), Qt::LeftButton);
    QTest::mouseClick(button(sharing, "pushButtonSize_3"), Qt::LeftButton);
    stroke(sharing, QPoint(100, 200), QPoint(300, 200));
    // Colour and width are changed after the first stroke, and the pixel checks below show that
    // this stroke keeps its own.
    QTest::mouseClick(button(sharing, "pushButtonColor_9"), Qt::LeftButton);
    QTest::mouseClick(button(sharing, "pushButtonSize_4"), Qt::LeftButton);
    stroke(sharing, QPoint(100, 300), QPoint(300, 300));

    QCOMPARE(pixel(sharing, QPoint(200, 200)), QColor(0, 151, 240));
    QCOMPARE(pixel(sharing, QPoint(200, 300)), QColor(0, 0, 0));
    // A 3-pixel line covers its row and the one on either side only.
    QCOMPARE(pixel(sharing, QPoint(200, 202)).alpha(), 1);
    // The layer elsewhere is all but transparent, never fully: it must take the mouse.
    QCOMPARE(pixel(sharing, QPoint(500, 450)).alpha(), 1);
    QCOMPARE(sharing->strokes().size(), 2);
    QCOMPARE(sharing->strokes().at(0).width, 3);
    QCOMPARE(sharing->strokes().at(1).width, 4);
}

void tst_DialogDesktopSharing::clickDrawsASquareDot()
{
    DialogDesktopSharing *sharing = layer();
    QTest::mouseClick(button(sharing, "pushButtonColor_9"), Qt::LeftButton);
    QTest::mouseClick(button(sharing, "pushButtonSize_4"), Qt::LeftButton);
    QTest::mouseClick(sharing, Qt::LeftButton, Qt::NoModifier, QPoint(400, 400));
    QCOMPARE(sharing->strokes().size(), 1);
    // A click without a move is stored as the same point twice, a line of no length. It is the
    // square cap that makes it visible.
    QCOMPARE(sharing->strokes().first().points, QVector<QPoint>({QPoint(400, 400), QPoint(400, 400)}));
    // Square caps: a 4-pixel square around the point, corners included.
    QCOMPARE(pixel(sharing, QPoint(398, 398)), QColor(0, 0, 0));
    // Width 4 reaches two pixels to either side of 400, from 398 up to but not including 402, so
    // 403 is already clear.
    QCOMPARE(pixel(sharing, QPoint(401, 401)), QColor(0, 0, 0));
    QCOMPARE(pixel(sharing, QPoint(403, 400)).alpha(), 1);
}

void tst_DialogDesktopSharing::penOffClearsStrokesAndKeepsPen()
{
    DialogDesktopSharing *sharing = layer();
    QTest::mouseClick(button(sharing, "pushButtonColor_9"), Qt::LeftButton);
    QTest::mouseClick(button(sharing, "pushButtonSize_4"), Qt::LeftButton);
    stroke(sharing, QPoint(100, 300), QPoint(300, 300));

    QTest::mouseClick(button(sharing, "pushButton_PenEnable"), Qt::LeftButton);
    // Switching off deletes the strokes and does not just hide them, as the empty list shows.
    QVERIFY(sharing->strokes().isEmpty());
    QCOMPARE(sharing->size(), kBar);
    QVERIFY(button(sharing, "pushButtonColor_9")->isHidden());
    // With the pen off the window paints nothing of its own.
    QCOMPARE(sharing->grab().toImage().pixelColor(0, 0).alpha(), 0);

    QTest::mouseClick(button(sharing, "pushButton_PenEnable"), Qt::LeftButton);
    // Row 300 carried the old stroke; alpha 1 means that just the layer's faint fill is left
    // there.
    QCOMPARE(pixel(sharing, QPoint(200, 300)).alpha(), 1);
    stroke(sharing, QPoint(100, 350), QPoint(300, 350));
    // No colour or width was clicked again, so black here means that the earlier choice survived.
    QCOMPARE(pixel(sharing, QPoint(200, 350)), QColor(0, 0, 0));
}

void tst_DialogDesktopSharing::onlyExitEndsTheSharing()
{
    DialogDesktopSharing *sharing = layer();
    // Escape would normally reject a dialog, and Return or Enter could press a default button.
    // During a sharing none of them may close the layer.
    QTest::keyClick(sharing, Qt::Key_Escape);
    QTest::keyClick(sharing, Qt::Key_Return);
    QTest::keyClick(sharing, Qt::Key_Enter);
    QVERIFY(sharing->isVisible());
    QTest::mouseClick(button(sharing, "PButtonClose"), Qt::LeftButton);
    QVERIFY(!sharing->isVisible());

    // The next sharing starts as a bar without strokes, the pen still on.
    sharing->resetToolbar();
    // resetToolbar shrinks the window but leaves the pen button checked, so after it the bar size
    // does not mean that the pen is off.
    QCOMPARE(sharing->size(), kBar);
    QVERIFY(button(sharing, "pushButton_PenEnable")->isChecked());
    // isHidden asks about the button itself. isVisible would be false in any case, because the
    // window around it is closed.
    QVERIFY(!button(sharing, "pushButtonColor_1")->isHidden());
}

KUVO_TEST_MAIN(tst_DialogDesktopSharing)
#include "tst_DialogDesktopSharing.moc"
