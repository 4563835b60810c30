#include "screen_grabber.h"

#include "TestMain.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// Paints the root window of `display` in one colour and waits until the server did it.
bool paintRoot(const QByteArray &display, std::uint32_t rgb)
{
    xcb_connection_t *connection = xcb_connect(display.constData(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_change_window_attributes(connection, screen->root, XCB_CW_BACK_PIXEL, &rgb);
    xcb_clear_area(connection, 0, screen->root, 0, 0, 0, 0);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
    return true;
}

} // namespace

class TestScreenGrabber : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void grabsWhatTheScreenShows();
    void noDisplayGivesNothing();

private:
    QProcess m_server;
    QByteArray m_display;
};

// A private server, so that the test sees only what it painted. Xvfb writes the display
// number it chose to the descriptor named by -displayfd; -noreset keeps the painted root
// when the painting client leaves.
void TestScreenGrabber::initTestCase()
{
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty())
        QSKIP("Xvfb is not installed");
    m_server.start(xvfb, {"-displayfd", "1", "-screen", "0", "320x240x24", "-nolisten", "tcp", "-noreset"});
    QVERIFY(m_server.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(m_server.canReadLine(), 10000);
    m_display = ":" + m_server.readLine().trimmed();
}

void TestScreenGrabber::cleanupTestCase()
{
    m_server.terminate();
    m_server.waitForFinished();
}

void TestScreenGrabber::grabsWhatTheScreenShows()
{
    QVERIFY(paintRoot(m_display, 0x3366cc));
    std::unique_ptr<screen_grabber> grabber = screen_grabber::create(m_display.constData());
    QVERIFY(grabber);
    QCOMPARE(grabber->width(), 320);
    QCOMPARE(grabber->height(), 240);
    qInfo() << "through shared memory:" << grabber->uses_shared_memory();
    std::vector<unsigned char> rgb;
    QVERIFY(grabber->grab(rgb));
    QCOMPARE(rgb.size(), size_t(320 * 240 * 3));
    for (size_t i = 0; i < rgb.size(); i += 3) {
        if (rgb[i] != 0x33 || rgb[i + 1] != 0x66 || rgb[i + 2] != 0xcc)
            QFAIL(qPrintable(QString("pixel %1 is %2 %3 %4").arg(i / 3).arg(rgb[i]).arg(rgb[i + 1]).arg(rgb[i + 2])));
    }
    // A second picture sees the change.
    QVERIFY(paintRoot(m_display, 0x102030));
    QVERIFY(grabber->grab(rgb));
    QCOMPARE(int(rgb[3 * 1000]), 0x10);
    QCOMPARE(int(rgb[3 * 1000 + 2]), 0x30);
}

void TestScreenGrabber::noDisplayGivesNothing()
{
    QVERIFY(!screen_grabber::create(":64999"));
    QVERIFY(!screen_grabber::create("no such display"));
}

KUVO_TEST_GUILESS_MAIN(TestScreenGrabber)
#include "tst_ScreenGrabber.moc"
