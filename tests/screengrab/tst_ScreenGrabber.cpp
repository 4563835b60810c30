/*
 * Paints a virtual X screen in known colours and checks that the grabber returns its size and
 * pixels, sees a later repaint, and is not created for a display that cannot be opened.
 */
#include "screen_grabber.h"

#include "TestMain.h"
#include "XvfbScreen.h"

#include <QtTest>

class TestScreenGrabber : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void grabsWhatTheScreenShows();
    void noDisplayGivesNothing();

private:
    XvfbScreen m_screen;
    QByteArray m_display;
};

// A private server, so that the test sees only what it painted.
void TestScreenGrabber::initTestCase()
{
    // A skip in initTestCase skips the whole class, so the other slots can count on a running
    // server.
    if (!XvfbScreen::isInstalled())
        QSKIP("Xvfb is not installed");
    QVERIFY(m_screen.start(QSize(320, 240)));
    m_display = m_screen.display();
}

void TestScreenGrabber::grabsWhatTheScreenShows()
{
    QVERIFY(m_screen.paint(0x3366cc));
    std::unique_ptr<screen_grabber> grabber = screen_grabber::create(m_display.constData());
    QVERIFY(grabber);
    QCOMPARE(grabber->width(), 320);
    QCOMPARE(grabber->height(), 240);
    qInfo() << "through shared memory:" << grabber->uses_shared_memory();
    std::vector<unsigned char> rgb;
    QVERIFY(grabber->grab(rgb));
    // Three bytes per pixel with no padding between rows: 320 * 240 * 3 = 230400.
    QCOMPARE(rgb.size(), size_t(320 * 240 * 3));
    for (size_t i = 0; i < rgb.size(); i += 3) {
        // The bytes come in the order red, green, blue, so 0x3366cc must read 33, 66, cc.
        if (rgb[i] != 0x33 || rgb[i + 1] != 0x66 || rgb[i + 2] != 0xcc)
            QFAIL(qPrintable(QString("pixel %1 is %2 %3 %4").arg(i / 3).arg(rgb[i]).arg(rgb[i + 1]).arg(rgb[i + 2])));
    }
    // A second picture sees the change.
    QVERIFY(m_screen.paint(0x102030));
    QVERIFY(grabber->grab(rgb));
    // Byte 3000 is the red of pixel 1000, at column 40 of row 3; byte 3002 is its blue.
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
