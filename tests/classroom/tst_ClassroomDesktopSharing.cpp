/*
 * Shares the desktop from a teacher's classroom window and checks the pictures and calls that
 * arrive at the fake link. The tests that share bring the window into the teaching scene with
 * teacherInTeachingScene(), then let share() click the button, watch the overlay and close it
 * again. What was visible only during the share comes back in a DuringShare; the link's call list
 * shows the rest. The crop test needs no window and feeds DesktopGrab a small hand-made screen.
 * DISPLAY, which two of the tests set for the whole process, is removed after each row.
 */
#include "ClassroomDriver.h"
#include "ClassroomWorld.h"

#include "classroom/DesktopGrab.h"
#include "classroom/DialogClassroom.h"
#include "classroom_tools/DialogDesktopSharing.h"
#include "core/LoginState.h"

#include "TestMain.h"
#include "XvfbScreen.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include <functional>

namespace {

constexpr unsigned kStudent = ClassroomDriver::kStudent;
constexpr std::uint32_t kDesktop = 0x2050c0;  // below the top rows
constexpr std::uint32_t kTopRows = 0xe02010;  // the 30 rows left out

// Whether every pixel of the picture is the colour (0xRRGGBB).
bool isAll(const QImage &picture, std::uint32_t rgb)
{
    // QImage::pixel() puts the alpha value into the top byte, so it is masked off before
    // comparing. A null picture has no pixels to fail on, which is why the return value asks for
    // it separately.
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if ((picture.pixel(x, y) & 0xffffff) != rgb)
                return false;
        }
    }
    return !picture.isNull();
}

// What the share looked like while its overlay was up.
struct DuringShare
{
    // Stays false when the overlay did not appear; the other members then hold nothing but their
    // defaults.
    bool hasShown = false;
    bool wasMinimised = false;
    QPoint overlayAt;
    QImage frame;
};

} // namespace

// Desktop sharing of the classroom window: the pictures come from a private X server's
// screen through the desktop grab layer, the link is a fake.
class tst_ClassroomDesktopSharing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void cropKeepsRowsOfTheAreaOnTheScreen_data();
    void cropKeepsRowsOfTheAreaOnTheScreen();
    void desktopBelowTopRowsIsSentUntilOverlayCloses_data();
    void desktopBelowTopRowsIsSentUntilOverlayCloses();
    void withoutDisplayNothingIsSent();
    void refusedLayoutOrStreamSharesNothing_data();
    void refusedLayoutOrStreamSharesNothing();

private:
    DialogClassroom *teacherInTeachingScene();
    // Clicks the share button; the overlay closes once `frames` pictures went out, or
    // after `closeMs`.
    DuringShare share(int frames, int closeMs = 10000);

    ClassroomWorld m_world;
    ClassroomDriver m_driver{m_world};
};

void tst_ClassroomDesktopSharing::initTestCase()
{
    // Skipping in initTestCase() skips the whole test class, not just this function.
    if (!XvfbScreen::isInstalled())
        QSKIP("Xvfb is not installed");
    QString error;
    QVERIFY2(m_world.start(&error), qPrintable(error));
}

void tst_ClassroomDesktopSharing::cleanup()
{
    m_world.close();
    g_nClassingUserId = -1;
    g_nOperatorUserId = -1;
    qunsetenv("DISPLAY");
}

// Opens a running class with one student and switches it to the teaching scene. Returns null if
// the window did not open.
DialogClassroom *tst_ClassroomDesktopSharing::teacherInTeachingScene()
{
    DialogClassroom *window = m_driver.openTeacherInClass({{kStudent, 3}});
    if (!window)
        return nullptr;
    QTest::mouseClick(window->findChild<QRadioButton *>("RButtonTeaching"), Qt::LeftButton);
    // The switch waits for the media server, so the test plays its acknowledgement and lets the
    // window handle it.
    m_world.link()->fire([](vz8mcu2ui &ui) { ui.set_scene_ack(0); });
    ClassroomDriver::settle();
    // From here on the call list holds the share alone, which lets the tests compare it from its
    // first entry.
    m_world.link()->clearCalls();
    return window;
}

// The click on the share button returns only when the share is over or was refused, so a timer
// does the watching meanwhile. The timer is local: its connection ends with it, and the lambda
// cannot outlive the variables it refers to.
DuringShare tst_ClassroomDesktopSharing::share(int frames, int closeMs)
{
    DialogClassroom *window = m_world.window();
    DialogDesktopSharing *overlay = window->desktopSharing();
    DuringShare seen;
    QElapsedTimer clock;
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
        if (!overlay->isVisible())
            return;
        if (!seen.hasShown) {
            seen.hasShown = true;
            clock.start();
            // A board page change must not reach the stream while the desktop is shared.
            window->findChild<QStackedWidget *>("SWidgetBoard")->setCurrentIndex(0);
        }
        // The time counts from the overlay's first appearance. With share(1, 1000) and no picture
        // the overlay is closed after one second; with share(5) it closes at the first poll that
        // finds five pictures.
        if (m_world.link()->screenFrames() < frames && clock.elapsed() < closeMs)
            return;
        // Read before the click below, because closing the overlay brings the window back and ends
        // the stream.
        seen.wasMinimised = window->isMinimized();
        seen.overlayAt = overlay->pos();
        seen.frame = m_world.link()->lastScreenFrame();
        overlay->findChild<QPushButton *>("PButtonClose")->click();
    });
    poll.start(20);
    window->findChild<QPushButton *>("PButtonShareDesktop")->click();
    return seen;
}

void tst_ClassroomDesktopSharing::cropKeepsRowsOfTheAreaOnTheScreen_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("kept");
    QTest::newRow("inside") << QRect(1, 2, 3, 2) << QRect(1, 2, 3, 2);
    // Columns 2 to 4 and rows 1 to 3 are what a 5 × 4 screen has of this area, hence 3 × 3.
    QTest::newRow("past the right and bottom") << QRect(2, 1, 10, 10) << QRect(2, 1, 3, 3);
    // The area covers rows -2 to 0, of which only row 0 exists, so one row of five pixels is left.
    QTest::newRow("above the screen") << QRect(0, -2, 5, 3) << QRect(0, 0, 5, 1);
    QTest::newRow("off the screen") << QRect(6, 0, 4, 4) << QRect();
}

// A 5 × 4 screen whose pixels say where they are: red = x, green = y.
void tst_ClassroomDesktopSharing::cropKeepsRowsOfTheAreaOnTheScreen()
{
    QFETCH(QRect, area);
    QFETCH(QRect, kept);
    // Three bytes per pixel and no padding between rows: pixel (3, 2) starts at byte (2 * 5 + 3) *
    // 3 = 39.
    std::vector<unsigned char> screen(5 * 4 * 3);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) {
            screen[(y * 5 + x) * 3] = uchar(x);
            screen[(y * 5 + x) * 3 + 1] = uchar(y);
            screen[(y * 5 + x) * 3 + 2] = 7;
        }
    }
    const QImage picture = DesktopGrab::crop(screen.data(), 5, 4, area);
    QCOMPARE(picture.size(), kept.size());
    if (kept.isEmpty()) {
        QVERIFY(picture.isNull());
        return;
    }
    QCOMPARE(picture.format(), QImage::Format_RGB888);
    // QImage wants its lines aligned to four bytes, so a row of three pixels, 9 bytes, has to take
    // up 12.
    QCOMPARE(picture.bytesPerLine() % 4, 0);
    for (int y = 0; y < kept.height(); ++y) {
        // The colours give the source position away: with an area at (2, 1) the first pixel has to
        // be red 2, green 1.
        for (int x = 0; x < kept.width(); ++x)
            QCOMPARE(picture.pixel(x, y) & 0xffffff, qRgb(kept.x() + x, kept.y() + y, 7) & 0xffffffu);
    }
}

void tst_ClassroomDesktopSharing::desktopBelowTopRowsIsSentUntilOverlayCloses_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::newRow("larger than the window") << QSize(1280, 1024);
    QTest::newRow("smaller than the window") << QSize(640, 400);
}

void tst_ClassroomDesktopSharing::desktopBelowTopRowsIsSentUntilOverlayCloses()
{
    QFETCH(QSize, screen);
    XvfbScreen desktop;
    QVERIFY(desktop.start(screen));
    QVERIFY(desktop.paint(kDesktop));
    // The top rows get a colour of their own, so a picture that starts even one row too high fails
    // the isAll() check.
    QVERIFY(desktop.fill(QRect(0, 0, screen.width(), 30), kTopRows));
    qputenv("DISPLAY", desktop.display());
    DialogClassroom *window = teacherInTeachingScene();
    QVERIFY(window);
    FakeRtlink &link = *m_world.link();

    const DuringShare seen = share(5);

    QVERIFY(seen.hasShown);
    QVERIFY(seen.wasMinimised);
    const int overlayWidth = window->desktopSharing()->width();
    QCOMPARE(seen.overlayAt, QPoint((QApplication::desktop()->availableGeometry().width() - overlayWidth) / 2, 0));
    // The screen from row 30 on, as large as the window less those rows, unscaled.
    const QSize expected(qMin(window->width(), screen.width()), qMin(window->height(), screen.height()) - 30);
    // A 640 × 400 screen under a larger window gives 640 × 370: the screen limits both sides and
    // the 30 rows come off the height.
    QCOMPARE(seen.frame.size(), expected);
    QVERIFY(isAll(seen.frame, kDesktop));

    const QStringList calls = link.calls();
    // The layout has to be set before the stream starts. The stop comes last, so no picture may
    // follow it.
    QCOMPARE(calls.mid(0, 2), (QStringList{"set_video_mode(0,[])", "start_screen_share()"}));
    QCOMPARE(calls.last(), QString("stop_screen_share()"));
    QVERIFY(calls.filter("put_screen_frame").size() >= 5);
    // Both counts are equal only if every picture had the expected size, not just the last one.
    QCOMPARE(calls.filter(QString("put_screen_frame(%1,%2,").arg(expected.width()).arg(expected.height())).size(),
             calls.filter("put_screen_frame").size());
    QVERIFY(!window->isMinimized());
    QVERIFY(window->desktopSharing()->isHidden());
    const int frames = link.screenFrames();
    QTest::qWait(200);
    QCOMPARE(link.screenFrames(), frames);  // the timer stopped with the overlay
}

void tst_ClassroomDesktopSharing::withoutDisplayNothingIsSent()
{
    // A display number at which no X server is expected to answer, so there is no screen to grab
    // from.
    qputenv("DISPLAY", ":64999");
    QVERIFY(teacherInTeachingScene());

    const DuringShare seen = share(1, 1000);  // none comes

    QVERIFY(seen.hasShown);
    QCOMPARE(m_world.link()->screenFrames(), 0);
    // Layout and stream start and stop as usual, just without pictures. The exact list also shows
    // that the board page change made in share() sent nothing.
    QCOMPARE(m_world.link()->calls(),
             (QStringList{"set_video_mode(0,[])", "start_screen_share()", "stop_screen_share()"}));
}

void tst_ClassroomDesktopSharing::refusedLayoutOrStreamSharesNothing_data()
{
    // The rows and their columns, the two results and the expected calls, come from the driver.
    ClassroomDriver::addRefusedScreenStreamRows();
}

void tst_ClassroomDesktopSharing::refusedLayoutOrStreamSharesNothing()
{
    QFETCH(int, videoModeResult);
    QFETCH(int, screenShareResult);
    QFETCH(QStringList, calls);
    DialogClassroom *window = teacherInTeachingScene();
    QVERIFY(window);
    // Set only after the scene is ready, so the refusals meet the share and not the preparation.
    m_world.link()->setVideoModeResult = videoModeResult;
    m_world.link()->startScreenShareResult = screenShareResult;

    const DuringShare seen = share(1);

    // The overlay must not have appeared, so the poll in share() found nothing to close and the
    // click returned by itself.
    QVERIFY(!seen.hasShown);
    QVERIFY(!window->isMinimized());
    QCOMPARE(m_world.link()->calls(), calls);
    QCOMPARE(window->findChild<QStackedWidget *>("SWidgetBoard")->currentWidget()->objectName(),
             QString("SWBPageTeaching"));
}

KUVO_TEST_MAIN(tst_ClassroomDesktopSharing)
#include "tst_ClassroomDesktopSharing.moc"
