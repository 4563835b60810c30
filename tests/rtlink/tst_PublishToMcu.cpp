#include "LinkFixture.h"
#include "ShippedProfiles.h"
#include "TestPatternCamera.h"
#include "VideoDatagrams.h"

#include "byte_order.h"
#include "media_devices.h"

#include "TestMain.h"

#include <set>

using namespace video_datagrams;

namespace {

constexpr unsigned publisher = 41;

FakeMcu::Bytes fields(std::initializer_list<std::uint32_t> values)
{
    FakeMcu::Bytes out;
    for (std::uint32_t value : values) {
        out.resize(out.size() + 4);
        byte_order::put_be32(out.data() + out.size() - 4, value);
    }
    return out;
}

// What the publisher sent to the media port with one RTP payload type, in arrival order.
std::vector<Datagram> sentWith(const FakeMcu &mcu, int payloadType)
{
    std::vector<Datagram> out;
    for (const MediaDatagram &d : mcu.mediaReceived())
        if (d.userId == publisher && d.payloadType() == payloadType)
            out.push_back({Bytes(d.bytes.begin(), d.bytes.end())});
    return out;
}

// One sound frame of a room audio datagram: the current one or a repeated earlier one.
struct SoundFrame
{
    unsigned short sequence;
    unsigned timestamp;
    Bytes bytes;
    bool operator==(const SoundFrame &other) const
    {
        return sequence == other.sequence && timestamp == other.timestamp && bytes == other.bytes;
    }
};

// The frames of a room audio datagram, current first, then its blocks; empty when a
// length runs past the end.
std::vector<SoundFrame> soundFramesOf(const Datagram &d)
{
    const Bytes &b = d.bytes;
    if (b.size() < 14)
        return {};
    size_t at = 14 + byte_order::get_be16(&b[12]);
    if (at > b.size())
        return {};
    std::vector<SoundFrame> frames{{d.sequence(), d.timestamp(), Bytes(b.begin() + 14, b.begin() + long(at))}};
    while (at + 8 <= b.size()) {
        const size_t length = byte_order::get_be16(&b[at]);
        if (at + 8 + length > b.size())
            return {};
        frames.push_back({byte_order::get_be16(&b[at + 2]), byte_order::get_be32(&b[at + 4]),
                          Bytes(b.begin() + long(at + 8), b.begin() + long(at + 8 + length))});
        at += 8 + length;
    }
    return at == b.size() ? frames : std::vector<SoundFrame>{};
}

// A desktop picture of two halves, dark grey and light grey, rows padded.
Bytes desktop(int width, int height, int bytesPerLine)
{
    Bytes rgb(size_t(bytesPerLine) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            std::fill_n(&rgb[size_t(y) * bytesPerLine + size_t(x) * 3], 3, x < width / 2 ? 40 : 200);
    return rgb;
}

} // namespace

// A member publishes camera, second camera, screen and microphone through the fake MCU
// on loopback; what reaches the MCU's media port is checked field by field and decoded.
class TestPublishToMcu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void datagramsAreWellFormed_data();
    void datagramsAreWellFormed();
    void framesDecodeToWhatWasCaptured();
    void retransmissionRequestResendsFromHistory();
    void microphoneCarriesTwoEarlierFrames();
    void cameraQueriesEndWithTestPattern();
    void cleanupTestCase();

private:
    void publish();

    QTemporaryDir m_folder;
    std::unique_ptr<LinkFixture> m_room;
    TestMember *m_member = nullptr;
};

void TestPublishToMcu::initTestCase()
{
    askForTestPatternCamera();
    QVERIFY(enterFolderWithShippedProfiles(m_folder));
    m_room = std::make_unique<LinkFixture>();
    QVERIFY(m_room->startServer());
    publish();
}

void TestPublishToMcu::cleanupTestCase()
{
    m_room.reset();
}

// Scene 1 gives the cameras the smallest profile (320 x 240). The machine may list a
// single camera, the test pattern, so the MCU's confirmation of the second camera is
// injected: the library only asks for it with two cameras.
void TestPublishToMcu::publish()
{
    JOIN(*m_room, member, publisher);
    m_member = member;
    Rtlink *link = member->link;
    QCOMPARE(link->start_class(1), 0);
    QTRY_COMPARE(member->callbacks.matching("start_class_ack").size(), 1);
    const int testPattern = media_devices::camera_count() - 1;
    QCOMPARE(link->select_device(1, testPattern), 0);
    QCOMPARE(link->select_device(8, testPattern), 0);
    user_media_t camera{publisher, 1};
    QCOMPARE(link->open_media(&camera), 0);
    QCOMPARE(link->start_screen_share(), 0);
    user_media_t microphone{publisher, 2};
    QCOMPARE(link->open_media(&microphone), 0); // the dummy sound driver's capture device
    FakeMcu::Bytes secondCamera = fields({0, 8});
    secondCamera.push_back(std::uint8_t(m_room->mcu.mediaPort() >> 8));
    secondCamera.push_back(std::uint8_t(m_room->mcu.mediaPort()));
    QVERIFY(m_room->mcu.inject(publisher, 7, secondCamera));
    QTRY_COMPARE(member->callbacks.matching("new_media_coming").size(), 4);

    // The window hands the desktop in; the screen capture runs once the worker started it.
    const Bytes picture = desktop(640, 360, 640 * 3 + 4);
    QVERIFY(QTest::qWaitFor([&] {
        link->put_screen_frame(picture.data(), 640, 360, 640 * 3 + 4);
        return m_room->mcu.waitForMedia(publisher, 105, 100, 6);
    }, 10000));
    QVERIFY(m_room->mcu.waitForMedia(publisher, 102, 10000, 20));
    QVERIFY(m_room->mcu.waitForMedia(publisher, 109, 10000, 20));
    QVERIFY(m_room->mcu.waitForMedia(publisher, 2, 10000, 6));
}

void TestPublishToMcu::datagramsAreWellFormed_data()
{
    QTest::addColumn<int>("payloadType");
    QTest::addColumn<int>("mediaType");
    QTest::newRow("camera") << 102 << 1;
    QTest::newRow("screen") << 105 << 4;
    QTest::newRow("second camera") << 109 << 8;
}

// Version 2, the publisher as SSRC, consecutive numbers, one timestamp a frame rising
// from frame to frame, the RED byte of media or FEC, and the marker on the last media
// datagram of each frame only, with its FEC datagrams after it.
void TestPublishToMcu::datagramsAreWellFormed()
{
    QFETCH(int, payloadType);
    QFETCH(int, mediaType);
    const std::vector<Datagram> sent = sentWith(m_room->mcu, payloadType);
    QVERIFY(sent.size() >= 3);
    int frames = 0;
    bool isAfterMarker = false;
    for (size_t i = 0; i < sent.size(); ++i) {
        const Datagram &d = sent[i];
        QVERIFY(d.bytes.size() > 13 && d.bytes.size() <= 1460);
        QCOMPARE(int(d.bytes[0]), 0x80);
        QCOMPARE(d.ssrc(), publisher);
        QVERIFY(d.redType() == mediaType || d.redType() == 101);
        QCOMPARE(int(d.bytes[12] & 0x80), 0);
        if (i > 0) {
            const Datagram &before = sent[i - 1];
            QCOMPARE(d.sequence(), quint16(before.sequence() + 1));
            const bool isNewFrame = d.timestamp() != before.timestamp();
            QCOMPARE(isNewFrame, isAfterMarker && d.redType() == mediaType);
            if (isNewFrame)
                QVERIFY(qint32(d.timestamp() - before.timestamp()) > 0);
        }
        if (d.redType() == 101)
            QVERIFY2(isAfterMarker, "FEC before the frame's last media datagram");
        QVERIFY(!(d.marker() && d.redType() == 101));
        if (d.marker()) {
            isAfterMarker = true;
            ++frames;
        } else if (d.redType() == mediaType) {
            isAfterMarker = false;
        }
    }
    QVERIFY(frames >= 2);
}

// The first frame of each stream is a key frame: the cameras' decode to the test
// pattern at the profile's size, the screen's to the desktop picture at its own size
// (smaller than its profile, so not scaled).
void TestPublishToMcu::framesDecodeToWhatWasCaptured()
{
    for (int payloadType : {102, 109}) {
        const Picture picture = decode(framesOf(sentWith(m_room->mcu, payloadType), payloadType - 101).begin()->second);
        QCOMPARE(picture.width, 320);
        QCOMPARE(picture.height, 240);
        const double distance = distanceToTestPattern(picture, 60);
        QVERIFY2(distance < 6, qPrintable(QString::number(distance)));
    }
    const Picture screen = decode(framesOf(sentWith(m_room->mcu, 105), 4).begin()->second);
    QCOMPARE(screen.width, 640);
    QCOMPARE(screen.height, 360);
    QVERIFY(qAbs(int(screen.i420[180 * 640 + 100]) - 50) < 12);  // dark half, luma
    QVERIFY(qAbs(int(screen.i420[180 * 640 + 540]) - 187) < 12); // light half
}

// The MCU's request 12 names camera datagrams, one twice and one never sent: the named
// ones come again byte for byte, in the asked order, the unknown one not at all.
void TestPublishToMcu::retransmissionRequestResendsFromHistory()
{
    const std::vector<Datagram> sent = sentWith(m_room->mcu, 102);
    QVERIFY(sent.size() >= 5);
    const std::vector<unsigned short> asked{sent[1].sequence(), sent[3].sequence(), sent[1].sequence(),
                                            quint16(sent.front().sequence() - 1000)};
    FakeMcu::Bytes request = fields({1, std::uint32_t(asked.size())});
    for (unsigned short sequence : asked) {
        request.push_back(std::uint8_t(sequence >> 8));
        request.push_back(std::uint8_t(sequence));
    }
    QVERIFY(m_room->mcu.inject(publisher, 12, request));
    auto copiesOf = [&](const Datagram &original) {
        int copies = 0;
        for (const Datagram &d : sentWith(m_room->mcu, 102))
            copies += d.bytes == original.bytes;
        return copies;
    };
    QTRY_COMPARE(copiesOf(sent[1]), 3);
    QTRY_COMPARE(copiesOf(sent[3]), 2);
    std::multiset<unsigned short> seen;
    for (const Datagram &d : sentWith(m_room->mcu, 102))
        seen.insert(d.sequence());
    QCOMPARE(int(seen.count(asked[3])), 0);
}

// Each sound datagram (marker and payload type 2, the publisher as SSRC, consecutive
// numbers) carries its frame and then the two frames before it, older first, exactly as
// they went out; the first two carry what there is.
void TestPublishToMcu::microphoneCarriesTwoEarlierFrames()
{
    const std::vector<Datagram> sent = sentWith(m_room->mcu, 2);
    QVERIFY(sent.size() >= 6);
    std::vector<SoundFrame> current;
    for (size_t i = 0; i < sent.size(); ++i) {
        const Datagram &d = sent[i];
        QCOMPARE(int(d.bytes[1]), 0x82);
        QCOMPARE(d.ssrc(), publisher);
        const std::vector<SoundFrame> frames = soundFramesOf(d);
        QVERIFY(!frames.empty());
        QVERIFY(!frames[0].bytes.empty());
        if (i > 0)
            QCOMPARE(d.sequence(), quint16(sent[i - 1].sequence() + 1));
        current.push_back(frames[0]);
        const size_t earlier = std::min<size_t>(i, 2);
        QCOMPARE(frames.size(), earlier + 1);
        for (size_t k = 0; k < earlier; ++k)
            QVERIFY(frames[1 + k] == current[i - earlier + k]);
    }
}

// The link's camera queries answer from the toolkit's list, whose last camera is the
// test pattern; other device types have no cameras.
void TestPublishToMcu::cameraQueriesEndWithTestPattern()
{
    Rtlink *link = m_member->link;
    const int cameras = link->get_device_count(1);
    QVERIFY(cameras >= 1);
    char name[64] = {};
    QCOMPARE(link->get_device_name(1, cameras - 1, name, sizeof name), 0);
    QCOMPARE(QString(name), QString("Test pattern camera"));
    QCOMPARE(link->get_device_name(1, cameras, name, sizeof name), -1);
    QCOMPARE(link->select_device(1, cameras), -1);
    QCOMPARE(link->get_device_count(3), 0);
    QCOMPARE(link->get_device_name(3, 0, name, sizeof name), -1);
}

KUVO_TEST_GUILESS_MAIN(TestPublishToMcu)
#include "tst_PublishToMcu.moc"
