/*
 * Tests the sending side of video: cutting frames into RTP datagrams with XOR parity, resending
 * from a history, and a camera that encodes, sends and adapts its rate. A UDP socket on localhost
 * plays the MCU; readAll collects what reaches it, and framesOf and the decoders turn that back
 * into pictures. The generator test needs no socket, as collect stores its datagrams directly.
 * initTestCase asks for the test-pattern camera and starts the media library once for all cases,
 * and the camera cases rely on that pattern being the last camera in the list.
 */
#include "gen_fec_packet.h"
#include "media_devices.h"
#include "media_event.h"
#include "v4l2_camera.h"
#include "video_rtp_send.h"
#include "vz8capture.h"
#include "vz8media.h"
#include "vz8video_capture.h"
#include "vz8video_dec.h"

#include "TestMain.h"
#include "TestPatternCamera.h"
#include "VideoDatagrams.h"

#include <QUdpSocket>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace {

using namespace video_datagrams;

// Matches the generator's callback; `user` is the vector to fill. The bytes are copied, so the
// test can examine them after the callback has returned.
void collect(const unsigned char *datagram, unsigned length, unsigned, unsigned short, void *user)
{
    static_cast<std::vector<Datagram> *>(user)->push_back({Bytes(datagram, datagram + length)});
}

// Rebuilds the media datagram that parity `fec` covers and `lost` names, from the others.
Bytes repair(const Datagram &fec, const std::map<unsigned short, Bytes> &received,
             unsigned short lost)
{
    // Skips the 12-byte RTP header and the one-byte inner type. The parity fields follow: base
    // sequence number (2 bytes), offset, stride, count, XOR of the lengths (2 bytes), XOR of the
    // second header bytes, then the XOR of the bodies.
    const unsigned char *r = fec.bytes.data() + 13;
    const unsigned short first = quint16((r[0] << 8 | r[1]) + r[2]);
    const int stride = r[3], count = r[4];
    unsigned length = unsigned(r[5] << 8 | r[6]);
    unsigned char second = r[7];
    Bytes body(r + 8, fec.bytes.data() + fec.bytes.size());
    for (int i = 0; i < count; ++i) {
        // The cast keeps the number in 16 bits, so a group that runs past 65535 goes on at 0.
        const unsigned short seq = quint16(first + i * stride);
        if (seq == lost)
            continue;
        // Every other member of the group must have been received: at() throws for an absent one,
        // as one parity datagram can restore a single loss only.
        const Bytes &other = received.at(seq);
        // Lengths leave out the 12-byte RTP header but include the inner type byte. Once all the
        // others are XORed out, what remains is the lost datagram's own length.
        length ^= unsigned(other.size() - 12);
        second ^= other[1];
        // A shorter datagram stops early, which amounts to padding it with zeros up to the longest
        // one in the group.
        for (size_t b = 12; b < other.size(); ++b)
            body[b - 12] ^= other[b];
    }
    // Version, timestamp and source are the same throughout a frame, so the parity's header serves
    // as a template. The marker and payload type byte and the sequence number differ and are
    // replaced.
    Bytes rebuilt(fec.bytes.begin(), fec.bytes.begin() + 12);
    rebuilt[1] = second;
    rebuilt[2] = quint8(lost >> 8);
    rebuilt[3] = quint8(lost);
    // The parity body can be longer than the lost one, so the recovered length cuts off the
    // padding.
    rebuilt.insert(rebuilt.end(), body.begin(), body.begin() + length);
    return rebuilt;
}

// Collects until at least `atLeast` datagrams have come or five seconds have passed. It can return
// fewer, so callers check the count, and also more, since it empties the socket each time data
// arrives.
std::vector<Datagram> readAll(QUdpSocket &socket, int atLeast)
{
    std::vector<Datagram> datagrams;
    QElapsedTimer timer;
    timer.start();
    while (int(datagrams.size()) < atLeast && timer.elapsed() < 5000) {
        if (!socket.hasPendingDatagrams() && !socket.waitForReadyRead(200))
            continue;
        while (socket.hasPendingDatagrams()) {
            QByteArray data(int(socket.pendingDatagramSize()), 0);
            socket.readDatagram(data.data(), data.size());
            datagrams.push_back({Bytes(data.begin(), data.end())});
        }
    }
    return datagrams;
}

// Takes nothing from the events but frees each preview picture, as a real receiver must.
void freePreviews(int kind, const void *data, void *)
{
    if (kind == media_event_frame)
        delete[] static_cast<const frame_event *>(data)->pixels;
}

// The sizes that a stream's frames decode to, in timestamp order, on one decoder.
QVector<QSize> decodedSizes(const std::map<unsigned, Bytes> &frames)
{
    QVector<QSize> sizes;
    auto keep = [](const unsigned char *const[3], const int[3], int width, int height, void *user) {
        *static_cast<QVector<QSize> *>(user) << QSize(width, height);
    };
    // One decoder takes all the frames, so a change of size within the stream is decoded as a
    // receiver would meet it. Frames that give no picture add no size.
    vz8video_dec *decoder = vz8video_dec::create(keep, &sizes, VIDEO_TYPE_H264);
    for (const auto &frame : frames)
        decoder->decode(frame.second.data(), unsigned(frame.second.size()));
    vz8video_dec::destory(decoder);
    return sizes;
}

// The test-pattern camera: always the last camera.
int testCamera()
{
    return media_devices::camera_count() - 1;
}

} // namespace

// QTest::addColumn needs the type known to Qt's meta-type system; the level, rate and fec lists
// are such columns.
Q_DECLARE_METATYPE(std::vector<int>)

class TestVideoPublish : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        askForTestPatternCamera();
        vz8media_init();
    }
    void cleanupTestCase() { vz8media_destroy(); }
    void cutsFramesWithParity_data();
    void cutsFramesWithParity();
    void senderRaisesTimestampsAndResends();
    void historyLetsOldFramesGo();
    void cameraFrameDecodesToTestPattern();
    void cameraKeepsItsFormatUntilSetFormat();
    void netLevelStepsRate_data();
    void netLevelStepsRate();
    void estimateMovesBaseRate_data();
    void estimateMovesBaseRate();
    void listsCamerasBeforeTestPattern();
};

// A chunk holds 1438 bytes, so 40000 bytes need 28 datagrams (27 full ones and 1174 bytes) and
// 5000 need 4. The parity count is rounded up: 10% of 28 is 2.8, giving 3, and 30% is 8.4, giving
// 9. Even a single datagram gets one parity datagram unless the rate is 0.
void TestVideoPublish::cutsFramesWithParity_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("mediaDatagrams");
    QTest::addColumn<int>("fecDatagrams");
    QTest::newRow("one byte") << 1 << 25 << 1 << 1;
    QTest::newRow("one full chunk") << 1438 << 25 << 1 << 1;
    QTest::newRow("one byte over") << 1439 << 25 << 2 << 1;
    QTest::newRow("big frame at 10%") << 40000 << 25 << 28 << 3;
    QTest::newRow("big frame at 30%") << 40000 << 76 << 28 << 9;
    QTest::newRow("no protection") << 5000 << 0 << 4 << 0;
}

// Every datagram is well-formed, the chunks join to the frame, and each media datagram
// lost alone is rebuilt from its parity datagram.
void TestVideoPublish::cutsFramesWithParity()
{
    QFETCH(int, length);
    QFETCH(int, rate);
    QFETCH(int, mediaDatagrams);
    QFETCH(int, fecDatagrams);
    std::vector<Datagram> out;
    auto generator = gen_fec_packet::create(4711, collect, &out);
    generator->configure(1, 102, 101, 1);
    const fec_protection level{rate, 30};
    generator->set_protection(&level, &level);
    Bytes frame(size_t(length), 0);
    // The i / 300 term breaks the 256-byte repeat of i * 7, so misplaced data shows: byte 44 is
    // 52, but byte 300 is 53.
    for (int i = 0; i < length; ++i)
        frame[size_t(i)] = quint8(i * 7 + i / 300);
    // Must be read before protect(), which uses up the numbers; the checks below count from it.
    const unsigned short first = generator->next_sequence_number();
    generator->protect(frame.data(), unsigned(length), 90000, false);

    QCOMPARE(int(out.size()), mediaDatagrams + fecDatagrams);
    std::map<unsigned short, Bytes> received;
    Bytes joined;
    for (int i = 0; i < int(out.size()); ++i) {
        const Datagram &d = out[size_t(i)];
        const bool media = i < mediaDatagrams;
        // The parity of a full chunk just reaches this limit: 12 bytes of RTP header, 1 of inner
        // type, 8 of parity fields and 1439 of body (inner type plus 1438 bytes) make 1460.
        QVERIFY(d.bytes.size() <= 1460);
        QCOMPARE(int(d.bytes[0]), 0x80);
        QCOMPARE(d.payloadType(), 102);
        QCOMPARE(d.sequence(), quint16(first + i));
        QCOMPARE(d.timestamp(), 90000u);
        QCOMPARE(d.bytes[8] << 24 | d.bytes[9] << 16 | d.bytes[10] << 8 | d.bytes[11], 4711);
        QCOMPARE(d.redType(), media ? 1 : 101);
        // The marker sits on the last media datagram, not on the last datagram of the frame, as
        // parity follows it.
        QCOMPARE(d.marker(), i == mediaDatagrams - 1);
        if (media) {
            joined.insert(joined.end(), d.bytes.begin() + 13, d.bytes.end());
            received[d.sequence()] = d.bytes;
        }
    }
    QVERIFY(joined == frame);
    for (int f = mediaDatagrams; f < int(out.size()); ++f) {
        const Datagram &fec = out[size_t(f)];
        const int k = fec.bytes[15], n = fec.bytes[16], covered = fec.bytes[17];
        QCOMPARE(quint16(fec.bytes[13] << 8 | fec.bytes[14]), first);
        QCOMPARE(k, f - mediaDatagrams);
        QCOMPARE(n, fecDatagrams);
        for (int i = 0; i < covered; ++i) {
            // Parity k of n covers every n-th datagram from k on. With 28 media and 3 parity
            // datagrams, parity 2 covers offsets 2, 5, 8 and so on up to 26, so neighbouring
            // losses fall into different groups.
            const unsigned short lost = quint16(first + k + i * n);
            QVERIFY(repair(fec, received, lost) == received.at(lost));
        }
    }
}

void TestVideoPublish::senderRaisesTimestampsAndResends()
{
    QUdpSocket mcu;
    QVERIFY(mcu.bind(QHostAddress(QHostAddress::LocalHost), 0));
    video_rtp_send sender("127.0.0.1", mcu.localPort(), 77, 8);
    QVERIFY(sender.connected());
    const Bytes frame(100, 0x42);
    // A stamp that doesn't rise is replaced by the previous one plus 1: 1000, 1000, 999 go out as
    // 1000, 1001, 1002. This keeps each frame's timestamp distinct.
    for (unsigned stamp : {1000u, 1000u, 999u})
        QCOMPARE(sender.send_frame(frame.data(), unsigned(frame.size()), stamp, 0), 0);
    std::vector<Datagram> sent = readAll(mcu, 6); // one media and one parity datagram each
    QCOMPARE(int(sent.size()), 6);
    QCOMPARE(sent[0].timestamp(), 1000u);
    QCOMPARE(sent[2].timestamp(), 1001u);
    QCOMPARE(sent[4].timestamp(), 1002u);
    QCOMPARE(sent[0].payloadType(), 109);
    QCOMPARE(sent[0].redType(), 8);

    const unsigned short missing = quint16(sent[5].sequence() + 1);
    // A number that was never sent is skipped, a repeated one is answered each time, and the order
    // of asking is kept, so four requests bring three datagrams. sent[5] is a parity datagram, so
    // the history must hold those too.
    const unsigned short asked[] = {sent[2].sequence(), missing, sent[2].sequence(), sent[5].sequence()};
    sender.resend(asked, 4);
    std::vector<Datagram> again = readAll(mcu, 3);
    QCOMPARE(int(again.size()), 3);
    QVERIFY(again[0].bytes == sent[2].bytes);
    QVERIFY(again[1].bytes == sent[2].bytes);
    QVERIFY(again[2].bytes == sent[5].bytes);

    // Port 0 can't be a destination, so the sender stays unconnected and send_frame reports -1.
    video_rtp_send refused("127.0.0.1", 0, 77, 1);
    QVERIFY(!refused.connected());
    QCOMPARE(refused.send_frame(frame.data(), 100, 1, 1), -1);
}

// With a frame every 40 ms, a frame leaves the history once a datagram stamped more than
// two seconds later is kept.
void TestVideoPublish::historyLetsOldFramesGo()
{
    QUdpSocket mcu;
    QVERIFY(mcu.bind(QHostAddress(QHostAddress::LocalHost), 0));
    video_rtp_send sender("127.0.0.1", mcu.localPort(), 77, 1);
    const Bytes frame(10, 1);
    // Stamps 0 to 2000 in steps of 40 make 51 frames of two datagrams each. They are sent without
    // waiting, so age is measured by stamp and not by the clock.
    for (unsigned stamp = 0; stamp <= 2000; stamp += 40)
        sender.send_frame(frame.data(), 10, stamp, 0);
    std::vector<Datagram> sent = readAll(mcu, 2 * 51);
    QCOMPARE(int(sent.size()), 2 * 51);
    const unsigned short firstFrame[] = {sent[0].sequence()};
    sender.resend(firstFrame, 1);
    QCOMPARE(int(readAll(mcu, 1).size()), 1); // 2000 ms: still kept
    // Now stamp 0 lies 2040 ms back and leaves, while stamp 40 lies exactly 2000 ms back and
    // stays.
    sender.send_frame(frame.data(), 10, 2040, 0);
    // Takes the new frame's own two datagrams off the socket, so that what is read next can only
    // be resent ones.
    readAll(mcu, 2);
    sender.resend(firstFrame, 1);
    const unsigned short secondFrame[] = {sent[2].sequence()};
    sender.resend(secondFrame, 1);
    // Asks for two although one is expected, so readAll waits its full five seconds and would
    // catch a wrongly resent first frame.
    std::vector<Datagram> after = readAll(mcu, 2);
    QCOMPARE(int(after.size()), 1);
    QVERIFY(after[0].bytes == sent[2].bytes);
}

// A published test camera reaches the MCU as a decodable key frame of its pattern.
void TestVideoPublish::cameraFrameDecodesToTestPattern()
{
    QUdpSocket mcu;
    QVERIFY(mcu.bind(QHostAddress(QHostAddress::LocalHost), 0));
    vz8video_capture camera(320, 240, 25, 400, testCamera(), freePreviews, nullptr, 5, 1);
    QCOMPARE(camera.start("127.0.0.1", mcu.localPort(), 5, 500, 100), 0);
    std::vector<Datagram> datagrams = readAll(mcu, 40);
    camera.stop();
    QVERIFY(datagrams.size() >= 40);
    QCOMPARE(datagrams[0].payloadType(), 102);
    QCOMPARE(datagrams[0].bytes[8] << 24 | datagrams[0].bytes[9] << 16 | datagrams[0].bytes[10] << 8 | datagrams[0].bytes[11], 5);

    std::map<unsigned, Bytes> frames = framesOf(datagrams, 1);
    QVERIFY(!frames.empty());
    // The lowest timestamp is the first frame sent. It is decoded with nothing before it, which
    // works only if it is a key frame.
    const Picture picture = decode(frames.begin()->second);
    QCOMPARE(picture.width, 320);
    QCOMPARE(picture.height, 240);
    const double distance = distanceToTestPattern(picture, 10);
    QVERIFY2(distance < 6, qPrintable(QString::number(distance)));
}

// Every frame of a camera stream has the camera's size until the publisher sets another
// format and restarts the stream at new rates; from then on every frame has the new one.
void TestVideoPublish::cameraKeepsItsFormatUntilSetFormat()
{
    QUdpSocket mcu;
    QVERIFY(mcu.bind(QHostAddress(QHostAddress::LocalHost), 0));
    vz8video_capture camera(640, 360, 30, 800, testCamera(), freePreviews, nullptr, 5, 1);
    QCOMPARE(camera.start("127.0.0.1", mcu.localPort(), 5, 1000, 200), 0);
    const std::vector<Datagram> first = readAll(mcu, 90);
    camera.set_format(320, 240, 15, testCamera());
    QCOMPARE(camera.set_rates(400, 500, 100), 0);
    const std::vector<Datagram> second = readAll(mcu, 30);
    camera.stop();
    // The two reads are joined before frames are built, because a frame's datagrams may be split
    // between them.
    std::vector<Datagram> all = first;
    all.insert(all.end(), second.begin(), second.end());
    const QVector<QSize> sizes = decodedSizes(framesOf(all, 1));
    const int big = int(std::count(sizes.begin(), sizes.end(), QSize(640, 360)));
    const int small = int(std::count(sizes.begin(), sizes.end(), QSize(320, 240)));
    QVERIFY2(big >= 10 && small >= 5 && big + small == sizes.size(),
             qPrintable(QString("%1 at 640x360, %2 at 320x240 of %3").arg(big).arg(small).arg(sizes.size())));
    // The first small frame stands right after all the big ones, so no frame of the old size
    // follows the change.
    QCOMPARE(sizes.indexOf(QSize(320, 240)), big);
}

// With base 1000, levels 3 and 4 lead to 800, 5 to 9 to 600, and 10 and 12 to 500. Levels 0 to 2
// climb one step per call, 500 to 600 to 800 to 1000, and stop at the base. The fec level follows
// the rate: 10 at 1000, 20 at 800, 30 below that. Each change of rate costs one new encoder, and a
// repeated rate costs none.
void TestVideoPublish::netLevelStepsRate_data()
{
    QTest::addColumn<bool>("started");
    QTest::addColumn<std::vector<int>>("levels");
    QTest::addColumn<std::vector<int>>("rates");
    QTest::addColumn<std::vector<int>>("fecs");
    QTest::addColumn<int>("encoders");
    using v = std::vector<int>;
    QTest::newRow("climb at base") << false << v{0} << v{1000} << v{10} << 0;
    QTest::newRow("3 and 4") << false << v{3, 4} << v{800, 800} << v{20, 20} << 1;
    QTest::newRow("5 to 9") << false << v{5, 9} << v{600, 600} << v{30, 30} << 1;
    QTest::newRow("12 repeated") << false << v{12, 12} << v{500, 500} << v{30, 30} << 1;
    QTest::newRow("climb back") << false << v{12, 1, 1, 1, 1} << v{500, 600, 800, 1000, 1000}
                                << v{30, 30, 20, 10, 10} << 4;
    QTest::newRow("down then deeper") << false << v{3, 5, 10, 2} << v{800, 600, 500, 600}
                                      << v{20, 30, 30, 30} << 4;
    // Started, the estimator holds the start rate: once the rate is below it, no deeper step.
    QTest::newRow("estimate above the rate") << true << v{3, 5, 12} << v{800, 800, 800}
                                             << v{20, 20, 20} << 1;
}

// Base rate 1000 kbit/s. Without a start there is no estimator, whose estimate counts as 0.
void TestVideoPublish::netLevelStepsRate()
{
    QFETCH(bool, started);
    QFETCH(std::vector<int>, levels);
    QFETCH(std::vector<int>, rates);
    QFETCH(std::vector<int>, fecs);
    QFETCH(int, encoders);
    QUdpSocket mcu;
    QVERIFY(mcu.bind(QHostAddress(QHostAddress::LocalHost), 0));
    vz8video_capture camera(160, 120, 10, 1000, testCamera(), freePreviews, nullptr, 5, 1);
    // In the started row, level 3 may still take 1000 down to 800; after that the rate is below
    // the estimate, so levels 5 and 12 leave it there. Unstarted, the estimate of 0 holds back no
    // step.
    if (started)
        QCOMPARE(camera.start("127.0.0.1", mcu.localPort(), 5, 1500, 500), 0);
    // Starting may make encoders itself; taking them off leaves those that the level steps caused.
    const int madeAtStart = camera.encoders_made();
    for (size_t i = 0; i < levels.size(); ++i) {
        // The steps build on each other, so a row's rates and fecs must have one entry per level,
        // each giving the state after that call.
        camera.set_net_level(levels[i]);
        QCOMPARE(camera.current_rate(), rates[i]);
        QCOMPARE(camera.fec_level(), fecs[i]);
        QCOMPARE(camera.base_rate(), 1000);
    }
    QCOMPARE(camera.encoders_made() - madeAtStart, encoders);
}

// The estimate comes in bit/s and the base is in kbit/s, with the fraction dropped: 1000999
// becomes 1000, which is no change. An estimate counts only above a tenth of the base, so 100 is
// ignored against 1000 but 101 is taken.
void TestVideoPublish::estimateMovesBaseRate_data()
{
    QTest::addColumn<unsigned>("bitsPerSecond");
    QTest::addColumn<int>("base");
    QTest::addColumn<int>("encoders");
    QTest::newRow("nothing measured") << 0u << 1000 << 0;
    QTest::newRow("a tenth of the base") << 100000u << 1000 << 0;
    QTest::newRow("just over a tenth") << 101000u << 101 << 1;
    QTest::newRow("the same rate again") << 1000999u << 1000 << 0;
    QTest::newRow("higher") << 1500000u << 1500 << 1;
}

// The estimator moves the base rate; only a real change re-makes the encoder, and the
// current rate of the level steps stays.
void TestVideoPublish::estimateMovesBaseRate()
{
    QFETCH(unsigned, bitsPerSecond);
    QFETCH(int, base);
    QFETCH(int, encoders);
    vz8video_capture camera(160, 120, 10, 1000, testCamera(), freePreviews, nullptr, 5, 1);
    // Called directly on a camera that was not started, so no real measurement interferes and
    // encoders_made() counts from 0.
    camera.on_bitrate(bitsPerSecond, 0, 0, 0);
    QCOMPARE(camera.base_rate(), base);
    QCOMPARE(camera.current_rate(), 1000);
    QCOMPARE(camera.encoders_made(), encoders);
}

// Cameras are the machine's V4L2 devices and, last, the test pattern; the link's
// device queries answer from that list.
void TestVideoPublish::listsCamerasBeforeTestPattern()
{
    const int count = media_devices::camera_count();
    QCOMPARE(count, int(v4l2_camera::list().size()) + 1);
    char name[64];
    QCOMPARE(media_devices::camera_name(quint16(count - 1), name, sizeof name), 0);
    QCOMPARE(QString(name), QString("Test pattern camera"));
    // Five bytes hold four characters and the terminating zero: a name that doesn't fit is cut to
    // "Test" and still counts as success. An index one past the last camera gives -1.
    char tiny[5];
    QCOMPARE(media_devices::camera_name(quint16(count - 1), tiny, sizeof tiny), 0);
    QCOMPARE(QString(tiny), QString("Test"));
    QCOMPARE(media_devices::camera_name(quint16(count), name, sizeof name), -1);
}

KUVO_TEST_GUILESS_MAIN(TestVideoPublish)
#include "tst_VideoPublish.moc"
