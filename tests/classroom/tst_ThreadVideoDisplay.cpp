#include "classroom/ThreadVideoDisplay.h"

#include "TestMain.h"

#include <QSignalSpy>

#include <vector>

namespace {

// A frame of width × height: red on the left half, blue on the right (RGB).
std::vector<unsigned char> halves(int width, int height)
{
    std::vector<unsigned char> rgb(size_t(width) * height * 3, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            rgb[size_t(y * width + x) * 3 + (x < width / 2 ? 0 : 2)] = 255;
    }
    return rgb;
}

} // namespace

// The display thread of shared media: four frames wait at most, each becomes a picture
// of the set size off the GUI thread, and frames still waiting go with the thread.
class tst_ThreadVideoDisplay : public QObject
{
    Q_OBJECT
private slots:
    void atMostFourWait();
    void picturesHaveSetSizeAndKeepRows_data();
    void picturesHaveSetSizeAndKeepRows();
    void stopEndsLoopAndReleasesWaitingFrames();
};

void tst_ThreadVideoDisplay::atMostFourWait()
{
    ThreadVideoDisplay display;
    const std::vector<unsigned char> frame = halves(4, 2);
    for (int i = 0; i < 4; ++i)
        QVERIFY(display.addFrame(frame.data(), 4, 2));
    QVERIFY(!display.addFrame(frame.data(), 4, 2));
    QVERIFY(!ThreadVideoDisplay().addFrame(nullptr, 4, 2));
    QVERIFY(!ThreadVideoDisplay().addFrame(frame.data(), 0, 2));
    QCOMPARE(display.waitingFrames(), 4);
}

void tst_ThreadVideoDisplay::picturesHaveSetSizeAndKeepRows_data()
{
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QSize>("picture");
    QTest::newRow("default size") << QSize(854, 480) << QSize(250, 150);
    QTest::newRow("set size") << QSize(854, 480) << QSize(640, 360);
    QTest::newRow("same size") << QSize(321, 99) << QSize(321, 99);
}

void tst_ThreadVideoDisplay::picturesHaveSetSizeAndKeepRows()
{
    QFETCH(QSize, frame);
    QFETCH(QSize, picture);
    ThreadVideoDisplay display;
    if (picture != QSize(250, 150))
        display.setFrameSize(picture.width(), picture.height());
    QSignalSpy sent(&display, &ThreadVideoDisplay::signal_SendPixmap);
    display.start();
    std::vector<unsigned char> rgb = halves(frame.width(), frame.height());
    QVERIFY(display.addFrame(rgb.data(), frame.width(), frame.height()));
    rgb.assign(rgb.size(), 0);  // the queue holds its own copy
    // The picture may come before a wait would start, so the count is watched instead.
    QTRY_COMPARE_WITH_TIMEOUT(sent.count(), 1, 5000);
    display.stop();
    QVERIFY(display.wait(5000));
    const QImage shown = sent.first().first().value<QImage>();
    QCOMPARE(shown.size(), picture);
    for (int y : {0, shown.height() - 1}) {
        QCOMPARE(QColor(shown.pixel(shown.width() / 4, y)), QColor(255, 0, 0));
        QCOMPARE(QColor(shown.pixel(shown.width() * 3 / 4, y)), QColor(0, 0, 255));
    }
    QCOMPARE(display.waitingFrames(), 0);
}

// The loop ends within a pause; frames that never got their turn are freed with the
// thread (the sanitizer build reports any that are not).
void tst_ThreadVideoDisplay::stopEndsLoopAndReleasesWaitingFrames()
{
    auto *display = new ThreadVideoDisplay;
    display->start();
    display->stop();
    QVERIFY(display->wait(1000));
    const std::vector<unsigned char> frame = halves(8, 8);
    for (int i = 0; i < 3; ++i)
        QVERIFY(display->addFrame(frame.data(), 8, 8));
    QCOMPARE(display->waitingFrames(), 3);
    delete display;
}

KUVO_TEST_MAIN(tst_ThreadVideoDisplay)
#include "tst_ThreadVideoDisplay.moc"
