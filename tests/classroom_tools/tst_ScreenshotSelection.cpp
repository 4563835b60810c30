/*
 * Drives the two screenshot dialogs with synthetic mouse events and checks the marked area, the
 * bar and label around it, the emitted signal and the dialog's result. SelectionGeometry::place()
 * is first pinned by a table of plain numbers; the dialog tests can then use it to work out where
 * the bar belongs. They show a window, drag over it, look its widgets up by object name and click
 * them. Since every shown window is laid at the origin, mouse positions, LabelCut's geometry and
 * the emitted rectangle can be compared without conversion.
 */
#include "classroom_tools/ClassOutScreenshot.h"
#include "classroom_tools/DialogScreenshot.h"
#include "classroom_tools/SelectionGeometry.h"

#include "TestMain.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <memory>

namespace {

// The bar of the forms and the size label's height.
const QSize kBar(401, 46);
// The height of 24 puts the label of a selection with its top at 100 at 76, touching it from
// above.
const QSize kLabel(81, 24);
// Every window here is this big, laid at the origin as the classroom lays it.
const QSize kWindow(800, 600);

// The geometry is set before show(), so the window has its full size when the first press arrives.
// The caller owns the window.
template <typename Selection>
std::unique_ptr<Selection> shownSelection()
{
    auto selection = std::make_unique<Selection>();
    selection->setGeometry(QRect(QPoint(0, 0), kWindow));
    selection->show();
    return selection;
}

// Points are in the window's own coordinates and may lie outside it, as the release at (950, 700)
// does. The move halfway gives the window a mouse move between press and release, as a real drag
// would.
void drag(QWidget *window, const QPoint &from, const QPoint &to)
{
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(window, (from + to) / 2);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to);
}

// Gives null when no child has both this name and this type. Callers dereference the result, so
// the tests depend on the object names in the forms.
template <typename T>
T *child(QWidget *window, const char *name)
{
    return window->findChild<T *>(QString::fromLatin1(name));
}

} // namespace

class tst_ScreenshotSelection : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs a slot ending in _data first, then the slot of the same name without the suffix
    // once for each row.
    void placesBarAndLabel_data();
    void placesBarAndLabel();
    void dragsInEveryDirection_data();
    void dragsInEveryDirection();
    void emptyDragStartsOver();
    void finishedSelectionIgnoresNewPress();
    void rightClickCancelsWithoutSignal();
    void confirmHidesBeforeItEmits();
    void classOutRemembersHowItEnded();
    void setModeHidesShareBoxForGood();
};

void tst_ScreenshotSelection::placesBarAndLabel_data()
{
    QTest::addColumn<QRect>("selection");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QPoint>("bar");
    QTest::addColumn<QPoint>("label");
    // The bar would start at 100 + 300 - 401 = -1: it is held at the left edge.
    QTest::newRow("under the selection, held at the left edge")
        << QRect(100, 100, 300, 200) << QSize(1920, 1080) << QPoint(0, 300) << QPoint(100, 76);
    // 600 + 700 - 401 = 899 puts the bar's right edge on the selection's, and 100 + 200 = 300 is
    // where the selection ends.
    QTest::newRow("right-aligned under a wide selection")
        << QRect(600, 100, 700, 200) << QSize(1920, 1080) << QPoint(899, 300) << QPoint(600, 76);
    // 900 + 46 + 150 reaches past 1080: into the selection's lower edge.
    QTest::newRow("inside the bottom edge, wide: right-aligned")
        << QRect(500, 900, 600, 150) << QSize(1920, 1080) << QPoint(699, 1004) << QPoint(500, 876);
    // The selection is narrower than the bar, and right-aligning would start it at 500 + 200 - 401
    // = 299. It starts at the selection's left edge instead, at 900 + 150 - 46 = 1004.
    QTest::newRow("inside the bottom edge, narrow: left-aligned")
        << QRect(500, 900, 200, 150) << QSize(1920, 1080) << QPoint(500, 1004) << QPoint(500, 876);
    // 834 + 200 + 46 is exactly 1080. Equality already moves the bar inside, to 1034 - 46 = 988.
    QTest::newRow("exactly at the bottom edge counts")
        << QRect(500, 834, 600, 200) << QSize(1920, 1080) << QPoint(699, 988) << QPoint(500, 810);
    // Both positions are held at zero: the bar would start at 0 + 120 - 401 = -281 and the label
    // at 10 - 24 = -14.
    QTest::newRow("narrow at the left edge, size label at the top edge")
        << QRect(0, 10, 120, 100) << QSize(1920, 1080) << QPoint(0, 110) << QPoint(0, 0);
    // A label starting at 1900 would end at 1981, so it is held at 1920 - 81 = 1839. The bar fits
    // as it is, at 1900 + 20 - 401 = 1519.
    QTest::newRow("label held inside the right edge")
        << QRect(1900, 100, 20, 20) << QSize(1920, 1080) << QPoint(1519, 120) << QPoint(1839, 76);
}

// Sizes are passed in as constants, so the expected numbers do not depend on a form, a font or a
// style.
void tst_ScreenshotSelection::placesBarAndLabel()
{
    QFETCH(QRect, selection);
    QFETCH(QSize, window);
    QFETCH(QPoint, bar);
    QFETCH(QPoint, label);
    const SelectionGeometry::Placement placement = SelectionGeometry::place(selection, kBar, kLabel, window);
    QCOMPARE(placement.bar, bar);
    QCOMPARE(placement.label, label);
}

void tst_ScreenshotSelection::dragsInEveryDirection_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QRect>("cut");   // empty: no finished selection
    QTest::newRow("right and down") << QPoint(100, 100) << QPoint(400, 300) << QRect(100, 100, 300, 200);
    // Of the four directions only right and down gives a selection. The other three expect a
    // default QRect, whose isValid() is false.
    QTest::newRow("left and down") << QPoint(400, 100) << QPoint(100, 300) << QRect();
    QTest::newRow("right and up") << QPoint(100, 300) << QPoint(400, 100) << QRect();
    QTest::newRow("left and up") << QPoint(400, 300) << QPoint(100, 100) << QRect();
    // The release lies outside the window, so the cut ends at its edges: 800 - 500 = 300 wide and
    // 600 - 400 = 200 high.
    QTest::newRow("past the right and bottom edges") << QPoint(500, 400) << QPoint(950, 700) << QRect(500, 400, 300, 200);
    QTest::newRow("no movement") << QPoint(200, 200) << QPoint(200, 200) << QRect();
}

void tst_ScreenshotSelection::dragsInEveryDirection()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QRect, cut);
    auto selection = shownSelection<DialogScreenshot>();
    drag(selection.get(), from, to);
    auto *size = child<QLabel>(selection.get(), "labelResolution");
    auto *bar = child<QWidget>(selection.get(), "WidgetOperate");
    // isHidden() reads the widget's own flag. The label and the bar have to appear together, and
    // only for a finished selection.
    QCOMPARE(!size->isHidden(), cut.isValid());
    QCOMPARE(!bar->isHidden(), cut.isValid());
    if (!cut.isValid())
        return;
    QCOMPARE(child<QLabel>(selection.get(), "LabelCut")->geometry(), cut);
    QCOMPARE(size->text(), QStringLiteral("%1*%2").arg(cut.width()).arg(cut.height()));
    // The expected place is computed with the real widget sizes by the function the table test
    // pins, so this checks that the dialog applies the result.
    QCOMPARE(bar->geometry(), QRect(SelectionGeometry::place(cut, bar->size(), size->size(), kWindow).bar, bar->size()));
    // Matters for the cut that ends at the bottom edge 600: a bar left under it would be outside
    // the window.
    QVERIFY(QRect(QPoint(0, 0), kWindow).contains(bar->geometry()));
}

void tst_ScreenshotSelection::emptyDragStartsOver()
{
    auto selection = shownSelection<DialogScreenshot>();
    // Up and to the left gives no selection, so the next press has to count as a new start and not
    // as a press on a finished one.
    drag(selection.get(), QPoint(300, 300), QPoint(200, 200));
    drag(selection.get(), QPoint(50, 60), QPoint(250, 160));
    QCOMPARE(child<QLabel>(selection.get(), "LabelCut")->geometry(), QRect(50, 60, 200, 100));
    QVERIFY(!child<QLabel>(selection.get(), "labelResolution")->isHidden());
}

void tst_ScreenshotSelection::finishedSelectionIgnoresNewPress()
{
    auto selection = shownSelection<DialogScreenshot>();
    drag(selection.get(), QPoint(100, 100), QPoint(400, 300));
    // Taken alone this would be a valid drag of 10 by 10. The first cut must survive it, because a
    // finished selection is given up only by ending the dialog.
    drag(selection.get(), QPoint(10, 10), QPoint(20, 20));
    QCOMPARE(child<QLabel>(selection.get(), "LabelCut")->geometry(), QRect(100, 100, 300, 200));
}

void tst_ScreenshotSelection::rightClickCancelsWithoutSignal()
{
    auto selection = shownSelection<ClassOutScreenshot>();
    // The signal belongs to the common base class, so the same spy works for both dialogs. It is
    // set up before the drag and would also catch a signal sent on release.
    QSignalSpy shots(selection.get(), &ScreenshotSelection::signal_Screenshot);
    drag(selection.get(), QPoint(100, 100), QPoint(400, 300));
    QTest::mouseClick(selection.get(), Qt::RightButton, Qt::NoModifier, QPoint(200, 200));
    QVERIFY(!selection->isVisible());
    // Rejected is also the result a QDialog starts with, so the check that the window is gone
    // carries the weight here.
    QCOMPARE(selection->result(), int(QDialog::Rejected));
    QCOMPARE(shots.count(), 0);
    QVERIFY(child<QLabel>(selection.get(), "LabelCut")->isHidden());
    QVERIFY(child<QLabel>(selection.get(), "labelResolution")->isHidden());
    QVERIFY(!selection->isConfirmed());
}

void tst_ScreenshotSelection::confirmHidesBeforeItEmits()
{
    auto selection = shownSelection<DialogScreenshot>();
    // Starts as true, so the test also fails if the lambda never runs.
    bool wasVisibleAtSignal = true;
    connect(selection.get(), &ScreenshotSelection::signal_Screenshot, this,
            [&] { wasVisibleAtSignal = selection->isVisible(); });
    QSignalSpy shots(selection.get(), &ScreenshotSelection::signal_Screenshot);
    drag(selection.get(), QPoint(120, 80), QPoint(520, 380));
    // One click turns each box from its unticked start to ticked, and the signal has to carry both
    // as true.
    QTest::mouseClick(child<QCheckBox>(selection.get(), "CBoxShare"), Qt::LeftButton);
    QTest::mouseClick(child<QCheckBox>(selection.get(), "CBoxSave"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(selection.get(), "PButtonOk"), Qt::LeftButton);
    QCOMPARE(shots.count(), 1);
    // The drag from (120, 80) to (520, 380) gives 520 - 120 = 400 by 380 - 80 = 300.
    QCOMPARE(shots.first().at(0).toRect(), QRect(120, 80, 400, 300));
    QCOMPARE(shots.first().at(1).toBool(), true);
    QCOMPARE(shots.first().at(2).toBool(), true);
    QVERIFY(!wasVisibleAtSignal);
    QCOMPARE(selection->result(), int(QDialog::Accepted));

    // The kept instance waits for a new drag at its next run.
    selection->show();
    QVERIFY(child<QLabel>(selection.get(), "labelResolution")->isHidden());
    drag(selection.get(), QPoint(10, 10), QPoint(110, 60));
    QCOMPARE(child<QLabel>(selection.get(), "LabelCut")->geometry(), QRect(10, 10, 100, 50));
}

void tst_ScreenshotSelection::classOutRemembersHowItEnded()
{
    auto selection = shownSelection<ClassOutScreenshot>();
    QSignalSpy shots(selection.get(), &ScreenshotSelection::signal_Screenshot);
    QVERIFY(!selection->isConfirmed());
    drag(selection.get(), QPoint(100, 100), QPoint(300, 300));
    QTest::mouseClick(child<QPushButton>(selection.get(), "PButtonOk"), Qt::LeftButton);
    QVERIFY(selection->isConfirmed());
    QCOMPARE(shots.count(), 1);
    QCOMPARE(shots.first().at(1).toBool(), false);

    selection->show();
    // No drag comes before this click, so Cancel has to work without a selection. It must also
    // clear the confirmed flag that OK left on the same instance.
    QTest::mouseClick(child<QPushButton>(selection.get(), "PButtonCancel"), Qt::LeftButton);
    QVERIFY(!selection->isConfirmed());
    QCOMPARE(shots.count(), 1);
}

void tst_ScreenshotSelection::setModeHidesShareBoxForGood()
{
    // The dialogs are never shown here. isHidden() still tells whether the box itself was hidden,
    // while isVisible() would be false throughout.
    DialogScreenshot classroomShot;
    auto *share = child<QCheckBox>(&classroomShot, "CBoxShare");
    classroomShot.setMode(1);
    QVERIFY(!share->isHidden());
    classroomShot.setMode(2);
    QVERIFY(share->isHidden());
    // Going back to mode 1 does not bring the box back once mode 2 has hidden it.
    classroomShot.setMode(1);
    QVERIFY(share->isHidden());

    ClassOutScreenshot chatShot;
    auto *outShare = child<QCheckBox>(&chatShot, "CBoxShare");
    chatShot.hideShareBox();
    QVERIFY(outShare->isHidden());
    chatShot.showShareBox();
    QVERIFY(!outShare->isHidden());
    // showShareBox() has just brought the box back, yet after modes 0 and 1 it is hidden again.
    chatShot.setMode(0);
    chatShot.setMode(1);
    QVERIFY(outShare->isHidden());
}

KUVO_TEST_MAIN(tst_ScreenshotSelection)
#include "tst_ScreenshotSelection.moc"
