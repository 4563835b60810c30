#include "picture_trace.h"
#include "screen_capture.h"
#include "vz8color.h"
#include "vz8media.h"

#include "TestMain.h"
#include "VideoDatagrams.h"

#include <QUdpSocket>
#include <QtTest>

#include <atomic>
#include <map>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// A picture of four coloured quarters: red, green / blue, white.
Bytes quarters(int width, int height, int bytesPerLine)
{
    Bytes rgb(size_t(bytesPerLine) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char *p = &rgb[size_t(y) * bytesPerLine + size_t(x) * 3];
            const bool right = x >= width / 2, bottom = y >= height / 2;
            p[0] = (!bottom && !right) || (bottom && right) ? 255 : 0;
            p[1] = (!bottom && right) || (bottom && right) ? 255 : 0;
            p[2] = bottom ? 255 : 0;
        }
    return rgb;
}

// The BGR colour of a pixel of a decoded picture.
QColor colourAt(const video_datagrams::Picture &picture, int x, int y)
{
    const unsigned char *planes[3] = {picture.i420.data(), picture.i420.data() + picture.width * picture.height,
                                      picture.i420.data() + picture.width * picture.height
                                          + (picture.width / 2) * (picture.height / 2)};
    const int strides[3] = {picture.width, picture.width / 2, picture.width / 2};
    Bytes bgr(size_t(picture.width) * picture.height * 3);
    yuv4202bgr24(planes, strides, bgr.data(), picture.width, picture.height);
    const unsigned char *p = &bgr[(size_t(y) * picture.width + x) * 3];
    return QColor(p[2], p[1], p[0]);
}

// The complete frames among the datagrams, in the order they come: media chunks (RED
// byte 4) up to each marker. Waits up to `timeoutMs` for `wanted` of them.
std::vector<Bytes> framesReaching(QUdpSocket &socket, int wanted, int timeoutMs)
{
    std::vector<Bytes> frames;
    std::map<unsigned short, Bytes> chunks;
    QElapsedTimer timer;
    timer.start();
    while (int(frames.size()) < wanted && timer.elapsed() < timeoutMs) {
        if (!socket.hasPendingDatagrams() && !socket.waitForReadyRead(100))
            continue;
        QByteArray d(int(socket.pendingDatagramSize()), 0);
        socket.readDatagram(d.data(), d.size());
        if (d.size() < 13 || (quint8(d[1]) & 0x7f) != 105 || quint8(d[12]) != 4)
            continue;
        const unsigned short seq = quint16(quint8(d[2]) << 8 | quint8(d[3]));
        chunks[seq] = Bytes(d.begin() + 13, d.end());
        if (quint8(d[1]) & 0x80) {
            Bytes frame;
            for (auto &chunk : chunks)
                frame.insert(frame.end(), chunk.second.begin(), chunk.second.end());
            frames.push_back(std::move(frame));
            chunks.clear();
        }
    }
    return frames;
}

Bytes firstFrame(QUdpSocket &socket)
{
    const std::vector<Bytes> frames = framesReaching(socket, 1, 10000);
    return frames.empty() ? Bytes() : frames.front();
}

} // namespace

Q_DECLARE_METATYPE(std::vector<int>)

class TestScreenCapture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { vz8media_init(); }
    void cleanupTestCase() { vz8media_destroy(); }
    void scalesLargerPicturesToTheProfile_data();
    void scalesLargerPicturesToTheProfile();
    void queueTakesSixWellFormedPicturesOldestFirst();
    void screenReachesMcuScaled();
    void newSizeMakesNewEncoder();
    void netLevelStepsRate_data();
    void netLevelStepsRate();
};

void TestScreenCapture::scalesLargerPicturesToTheProfile_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("encodeWidth");
    QTest::addColumn<int>("encodeHeight");
    QTest::newRow("full HD to 720p") << 1920 << 1080 << 1280 << 720;
    QTest::newRow("4:3 too high, stretched to the profile") << 1024 << 768 << 1280 << 720;
    QTest::newRow("fits as it is") << 800 << 600 << 800 << 600;
    QTest::newRow("odd sides cut to even") << 641 << 481 << 640 << 480;
    QTest::newRow("exactly the profile") << 1280 << 720 << 1280 << 720;
    QTest::newRow("only too wide") << 1300 << 600 << 1280 << 720;
    QTest::newRow("very wide") << 3000 << 100 << 1280 << 720;
    QTest::newRow("very high") << 100 << 3000 << 1280 << 720;
    QTest::newRow("one pixel") << 1 << 1 << 0 << 0;
    QTest::newRow("empty") << 0 << 0 << 0 << 0;
}

// Profile 1280 x 720: a picture larger in either side takes the profile's size, both
// sides, so its aspect is not kept; a smaller one keeps its own. Sides are even.
void TestScreenCapture::scalesLargerPicturesToTheProfile()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, encodeWidth);
    QFETCH(int, encodeHeight);
    int w = -1, h = -1;
    screen_capture::encoding_size(width, height, 1280, 720, w, h);
    QCOMPARE(w, encodeWidth);
    QCOMPARE(h, encodeHeight);
}

// Counts the pictures of the shared screen let go on purpose.
class ScreenPicturesLetGo : public picture_trace
{
public:
    ScreenPicturesLetGo() { picture_trace::install(this); }
    ~ScreenPicturesLetGo() override { picture_trace::install(nullptr); }
    void frame_dropped(int media_type) override { m_count += media_type == screen_capture::media_type; }
    void frame_discarded(unsigned) override {}
    int count() const { return m_count; }

private:
    std::atomic<int> m_count{0};
};

// Not started, nothing takes pictures out: pictures whose rows are shorter than their
// width or whose size is negative are never taken, and of seven good ones the seventh,
// put while six wait, is dropped. Once the encoder runs the six reach the MCU oldest
// first; each has a width of its own, so each starts a new encoder and is a key frame.
void TestScreenCapture::queueTakesSixWellFormedPicturesOldestFirst()
{
    ScreenPicturesLetGo letGo;
    QUdpSocket mcu;
    QVERIFY(mcu.bind(QHostAddress(QHostAddress::LocalHost), 0));
    screen_capture screen(1280, 720, 10, 1000);
    const Bytes rgb = quarters(16, 8, 48);
    screen.put_frame(rgb.data(), 16, 8, 47);
    screen.put_frame(rgb.data(), -16, 8, 48);
    screen.put_frame(rgb.data(), 16, -8, 48);
    screen.put_frame(nullptr, 16, 8, 48);
    QCOMPARE(screen.queued_pictures(), size_t(0));
    const std::vector<int> widths{160, 176, 192, 208, 224, 240, 256};
    for (int width : widths) {
        const Bytes picture = quarters(width, 120, width * 3);
        screen.put_frame(picture.data(), width, 120, width * 3);
    }
    QCOMPARE(screen.queued_pictures(), size_t(6));
    QCOMPARE(letGo.count(), 1);
    screen.start("127.0.0.1", mcu.localPort(), 9, 2000, 600);
    QVector<int> sent;
    for (const Bytes &frame : framesReaching(mcu, 7, 2000))
        sent << video_datagrams::decode(frame).width;
    QCOMPARE(sent, QVector<int>(widths.begin(), widths.end() - 1));
}

// A 1024 x 768 picture with padded rows reaches the MCU as a 1280 x 720 key frame of
// payload type 105 that decodes to the same four quarters, stretched.
void TestScreenCapture::screenReachesMcuScaled()
{
    QUdpSocket mcu;
    QVERIFY(mcu.bind(QHostAddress(QHostAddress::LocalHost), 0));
    screen_capture screen(1280, 720, 10, 1200);
    QCOMPARE(screen.start("127.0.0.1", mcu.localPort(), 9, 2000, 600), 0);
    const int width = 1024, height = 768, bytesPerLine = width * 3 + 8;
    const Bytes rgb = quarters(width, height, bytesPerLine);
    screen.put_frame(rgb.data(), width, height, bytesPerLine);
    const Bytes frame = firstFrame(mcu);
    QVERIFY(!frame.empty());
    const video_datagrams::Picture picture = video_datagrams::decode(frame);
    QCOMPARE(picture.width, 1280);
    QCOMPARE(picture.height, 720);
    const QColor expected[4] = {Qt::red, Qt::green, Qt::blue, Qt::white};
    const QPoint centres[4] = {{320, 180}, {960, 180}, {320, 540}, {960, 540}};
    for (int i = 0; i < 4; ++i) {
        const QColor got = colourAt(picture, centres[i].x(), centres[i].y());
        QVERIFY2(qAbs(got.red() - expected[i].red()) < 24 && qAbs(got.green() - expected[i].green()) < 24
                     && qAbs(got.blue() - expected[i].blue()) < 24,
                 qPrintable(got.name()));
    }
}

// Only a change of the encoding size re-makes the encoder.
void TestScreenCapture::newSizeMakesNewEncoder()
{
    QUdpSocket mcu;
    QVERIFY(mcu.bind(QHostAddress(QHostAddress::LocalHost), 0));
    screen_capture screen(1280, 720, 10, 1000);
    screen.start("127.0.0.1", mcu.localPort(), 9, 2000, 600);
    const Bytes small = quarters(160, 120, 480), wide = quarters(200, 120, 600);
    for (int i = 0; i < 3; ++i)
        screen.put_frame(small.data(), 160, 120, 480);
    QTRY_COMPARE(screen.pictures_encoded(), 3);
    screen.put_frame(wide.data(), 200, 120, 600);
    screen.put_frame(wide.data(), 200, 120, 600);
    QTRY_COMPARE(screen.pictures_encoded(), 5);
    QCOMPARE(screen.encoders_made(), 2);
}

void TestScreenCapture::netLevelStepsRate_data()
{
    QTest::addColumn<std::vector<int>>("levels");
    QTest::addColumn<std::vector<int>>("rates");
    QTest::addColumn<int>("encoders");
    using v = std::vector<int>;
    QTest::newRow("5 climbs, at base nothing") << v{5} << v{1000} << 0;
    QTest::newRow("6 to 9") << v{6, 9} << v{800, 800} << 1;
    QTest::newRow("10 to 14") << v{10, 14} << v{600, 600} << 1;
    QTest::newRow("15 repeated") << v{15, 15} << v{500, 500} << 1;
    QTest::newRow("climb back") << v{15, 5, 0, 3, 4} << v{500, 600, 800, 1000, 1000} << 4;
}

// Base rate 1000 kbit/s; not started, so the estimate counts as 0.
void TestScreenCapture::netLevelStepsRate()
{
    QFETCH(std::vector<int>, levels);
    QFETCH(std::vector<int>, rates);
    QFETCH(int, encoders);
    screen_capture screen(1280, 720, 10, 1000);
    for (size_t i = 0; i < levels.size(); ++i) {
        screen.set_net_level(levels[i]);
        QCOMPARE(screen.current_rate(), rates[i]);
    }
    QCOMPARE(screen.encoders_made(), encoders);
}

KUVO_TEST_GUILESS_MAIN(TestScreenCapture)
#include "tst_ScreenCapture.moc"
