#include "media_event.h"
#include "media_recv.h"
#include "picture_trace.h"
#include "user_media_ctrl.h"
#include "video_rtp_recv.h"
#include "vz8video_decode.h"

#include "byte_order.h"
#include "gen_fec_packet.h" // before Qt, whose emit keyword it would meet
#include "os/tick.h"
#include "vz8color.h"
#include "vz8semaphore.h"
#include "vz8video_enc.h"

#include "MediaPort.h"
#include "TestMain.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int width = 320;
constexpr int height = 240;
constexpr unsigned remote_user = 7;
constexpr unsigned own_user = 2;

struct EncodedFrame
{
    Bytes bytes;
    bool isKey = false;
};

void collectFrame(const unsigned char *data, unsigned length, unsigned, int frameType, void *user)
{
    static_cast<std::vector<EncodedFrame> *>(user)->push_back({{data, data + length}, frameType == 1});
}

// Flat grey pictures, one per level, coded as the camera codes them; a key frame where
// `keyAt` asks for one (the first frame always is).
std::vector<EncodedFrame> encodeGreys(const std::vector<int> &levels, int keyAt = -1)
{
    std::vector<EncodedFrame> frames;
    vz8video_enc *encoder = vz8video_enc::create(width, height, 25, 800, VIDEO_TYPE_H264, collectFrame, &frames);
    if (!encoder)
        return frames;
    const vz8i420_layout layout = vz8i420_layout_of(width, height);
    Bytes i420(layout.size, 128);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        std::fill(i420.begin(), i420.begin() + width * height, std::uint8_t(levels[i]));
        const unsigned char *planes[3] = {&i420[layout.offsets[0]], &i420[layout.offsets[1]], &i420[layout.offsets[2]]};
        if (int(i) == keyAt)
            encoder->request();
        encoder->encode(planes, layout.strides, 1000 + 40 * unsigned(i));
    }
    vz8video_enc::destory(encoder);
    return frames;
}

// The grey a flat picture of luma `level` shows after conversion (video range luma).
int shownGrey(int level)
{
    return (level - 16) * 255 / 219;
}

encoded_frame shared(const EncodedFrame &frame)
{
    std::shared_ptr<std::uint8_t[]> bytes(new std::uint8_t[frame.bytes.size()]);
    std::copy(frame.bytes.begin(), frame.bytes.end(), bytes.get());
    return {std::move(bytes), int(frame.bytes.size()), 0, frame.isKey};
}

void collectDatagram(const unsigned char *datagram, unsigned length, unsigned, unsigned short, void *user)
{
    static_cast<std::vector<QByteArray> *>(user)->push_back(
        QByteArray(reinterpret_cast<const char *>(datagram), int(length)));
}

// What the link would get from its media events: pictures (their size, the grey at the
// centre and when they came) and stalls. Pixel buffers are given back as the caller
// gives them back through the link.
class MediaEvents
{
public:
    struct Picture
    {
        int width;
        int height;
        int grey;
        std::uint32_t atMs;
    };

    static void record(int kind, const void *data, void *user)
    {
        auto *self = static_cast<MediaEvents *>(user);
        if (kind == media_event_frame) {
            const auto *frame = static_cast<const frame_event *>(data);
            const int centre = (frame->height / 2 * frame->width + frame->width / 2) * 3;
            {
                std::lock_guard<std::mutex> lock(self->m_mutex);
                self->m_pictures.push_back({frame->width, frame->height, frame->pixels[centre + 1], os::tickMs()});
            }
            delete[] frame->pixels;
            if (self->gate) {
                self->gate->wait();
                self->gate = nullptr;
            }
        } else if (kind == media_event_video_stall) {
            std::lock_guard<std::mutex> lock(self->m_mutex);
            self->m_stalls.push_back(static_cast<const stall_event *>(data)->stalled);
        }
    }

    std::vector<Picture> pictures() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_pictures;
    }
    std::vector<int> stalls() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_stalls;
    }

    vz8semaphore *gate = nullptr; // when set, the first picture holds the decoder on it

private:
    mutable std::mutex m_mutex;
    std::vector<Picture> m_pictures;
    std::vector<int> m_stalls;
};

// The link's command sender: records what would go to the MCU.
class SentCommands
{
public:
    user_media_ctrl::send_fn sender()
    {
        return [this](unsigned command, const void *payload, unsigned length) {
            std::lock_guard<std::mutex> lock(m_mutex);
            const auto *bytes = static_cast<const std::uint8_t *>(payload);
            m_sent.push_back({command, Bytes(bytes, bytes + length)});
            return 0;
        };
    }
    std::vector<std::pair<unsigned, Bytes>> sent() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_sent;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::pair<unsigned, Bytes>> m_sent;
};

} // namespace

class TestVideoReceive : public QObject
{
    Q_OBJECT

private slots:
    void repairsAndDecodesStream();
    void decoderFallsBehindToNextKeyFrame();
    void decoderSpreadsBurst();
    void decoderShowsEveryPictureOfABacklog_data();
    void decoderShowsEveryPictureOfABacklog();
};

// A camera stream through the media port: frame 1 loses its only media datagram (its
// parity rebuilds it), frame 2 loses both of its datagrams (only a retransmission
// helps). Every picture must still come, in order, after one request for exactly the
// two missing numbers.
void TestVideoReceive::repairsAndDecodesStream()
{
    const std::vector<int> levels{40, 80, 120, 160, 200};
    const std::vector<EncodedFrame> frames = encodeGreys(levels);
    QCOMPARE(frames.size(), levels.size());
    std::vector<QByteArray> datagrams;
    auto generator = gen_fec_packet::create(remote_user, collectDatagram, &datagrams);
    generator->configure(1, 102, 101, 1);
    std::vector<std::vector<QByteArray>> perFrame;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        datagrams.clear();
        generator->protect(frames[i].bytes.data(), unsigned(frames[i].bytes.size()), 1000 + 40 * unsigned(i), frames[i].isKey);
        perFrame.push_back(datagrams);
    }
    QCOMPARE(perFrame[1].size(), std::size_t(2)); // flat deltas: one media and one parity datagram
    QCOMPARE(perFrame[2].size(), std::size_t(2));

    MediaPort port;
    QVERIFY(port.open());
    auto receiver = std::make_shared<media_recv>("127.0.0.1", port.socket.localPort(), own_user);
    QVERIFY(port.waitRegistered());
    MediaEvents events;
    SentCommands commands;
    // The stream is announced before the link has its media path, as when the member's
    // camera was listed before the class started; it registers once the path exists.
    auto control = std::make_unique<user_media_ctrl>(remote_user, commands.sender(), MediaEvents::record, &events,
                                                     own_user, nullptr);
    QVERIFY(control->add_video(1));
    QVERIFY(!control->add_video(1));
    control->set_media_recv(receiver);

    for (std::size_t f = 0; f < perFrame.size(); ++f)
        for (std::size_t i = 0; i < perFrame[f].size(); ++i)
            if (f != 2 && !(f == 1 && i == 0))
                port.send(perFrame[f][i]);

    QTRY_VERIFY(!commands.sent().empty());
    const auto request = commands.sent().front();
    QCOMPARE(request.first, 13u);
    QCOMPARE(int(request.second.size()), 16 + 2 * 2);
    QCOMPARE(byte_order::get_be32(request.second.data()), remote_user);
    QCOMPARE(byte_order::get_be32(request.second.data() + 4), 1u);
    QCOMPARE(byte_order::get_be32(request.second.data() + 8), 2u);
    QCOMPARE(byte_order::get_be32(request.second.data() + 12), own_user);
    for (int i = 0; i < 2; ++i)
        QCOMPARE(byte_order::get_be16(request.second.data() + 16 + 2 * i),
                 byte_order::get_be16(reinterpret_cast<const std::uint8_t *>(perFrame[2][std::size_t(i)].constData()) + 2));

    for (const QByteArray &datagram : perFrame[2])
        port.send(datagram);
    QTRY_COMPARE(int(events.pictures().size()), int(levels.size()));
    const std::vector<MediaEvents::Picture> pictures = events.pictures();
    for (std::size_t i = 0; i < levels.size(); ++i) {
        QCOMPARE(pictures[i].width, width);
        QCOMPARE(pictures[i].height, height);
        QVERIFY2(std::abs(pictures[i].grey - shownGrey(levels[i])) <= 8, qPrintable(QString::number(pictures[i].grey)));
    }
    QCOMPARE(int(control->receiver_of(1)->stats().fec_recovered), 1);
    QVERIFY(events.stalls().empty());

    // When the link drops its media path, the stream leaves it.
    control->set_media_recv(nullptr);
    QCOMPARE(receiver->remove_stream(remote_user, 102), -1);
}

namespace {

// Counts the frames of the remote user's stream that its decoder let go.
class FramesDiscarded : public picture_trace
{
public:
    FramesDiscarded() { picture_trace::install(this); }
    ~FramesDiscarded() override { picture_trace::install(nullptr); }
    void frame_dropped(int) override {}
    void frame_discarded(unsigned user_id) override { m_count += user_id == remote_user; }
    int count() const { return m_count; }

private:
    std::atomic<int> m_count{0};
};

} // namespace

// The decoder is held on its first picture while six delta frames come into a queue of
// two: the oldest go, and the two left are deltas behind a gap, so nothing more is
// decoded until the next key frame. Every frame let go is traced.
void TestVideoReceive::decoderFallsBehindToNextKeyFrame()
{
    FramesDiscarded discarded;
    const std::vector<EncodedFrame> frames = encodeGreys({40, 60, 80, 100, 120, 140, 160, 180}, 7);
    QCOMPARE(frames.size(), std::size_t(8));
    QVERIFY(frames[0].isKey && !frames[1].isKey && frames[7].isKey);
    MediaEvents events;
    vz8semaphore gate;
    events.gate = &gate;
    vz8video_decode decoder(MediaEvents::record, &events, remote_user, 1, 2);
    decoder.push(shared(frames[0]));
    QTRY_COMPARE(int(events.pictures().size()), 1);
    for (int i = 1; i <= 6; ++i)
        decoder.push(shared(frames[std::size_t(i)]));
    gate.post();
    QTRY_COMPARE(int(decoder.dropped_count()), 6);
    decoder.push(shared(frames[7]));
    QTRY_COMPARE(int(events.pictures().size()), 2);
    QVERIFY(std::abs(events.pictures().back().grey - shownGrey(180)) <= 8);
    QCOMPARE(discarded.count(), 6);
}

namespace {

// The decoder's clock, stepped by the test.
std::atomic<std::uint32_t> decoderNowMs{1000};
std::uint32_t decoderClock()
{
    return decoderNowMs;
}

} // namespace

// The decoder is held on its first picture while seven frames come, however long they
// waited and however much stream time they span. Once free it shows every one of them,
// in order, paced: its clock stands still while it works through them, so from the
// second on each frame is taken up less than 20 ms after the one before and waits 30 ms.
void TestVideoReceive::decoderShowsEveryPictureOfABacklog_data()
{
    QTest::addColumn<unsigned>("waitAfterTwoMs");  // decoder clock moved after frames 1 and 2 came
    QTest::addColumn<unsigned>("frameSpacingMs"); // stream time between frames
    QTest::newRow("two frames waited 150 ms") << 150u << 0u;
    QTest::newRow("a burst spanning 420 ms of stream time") << 0u << 60u;
    QTest::newRow("a repair's burst") << 0u << 40u;
}

void TestVideoReceive::decoderShowsEveryPictureOfABacklog()
{
    QFETCH(unsigned, waitAfterTwoMs);
    QFETCH(unsigned, frameSpacingMs);
    const std::vector<int> levels{40, 60, 80, 100, 120, 140, 160, 180};
    const std::vector<EncodedFrame> frames = encodeGreys(levels);
    QCOMPARE(frames.size(), levels.size());
    MediaEvents events;
    vz8semaphore gate;
    events.gate = &gate;
    decoderNowMs = 1000;
    vz8video_decode decoder(MediaEvents::record, &events, remote_user, 1, vz8video_decode::default_queue_bound,
                            decoderClock);
    auto push = [&](std::size_t i) {
        encoded_frame frame = shared(frames[i]);
        frame.timestamp = 5000 + std::uint32_t(i) * frameSpacingMs;
        decoder.push(frame);
    };
    push(0);
    QTRY_COMPARE(int(events.pictures().size()), 1);
    push(1);
    push(2);
    decoderNowMs += waitAfterTwoMs;
    for (std::size_t i = 3; i < frames.size(); ++i)
        push(i);
    gate.post();
    QTRY_COMPARE(int(events.pictures().size()), int(levels.size()));
    QCOMPARE(int(decoder.dropped_count()), 0);
    const std::vector<MediaEvents::Picture> pictures = events.pictures();
    for (std::size_t i = 0; i < levels.size(); ++i)
        QVERIFY2(std::abs(pictures[i].grey - shownGrey(levels[i])) <= 8, qPrintable(QString::number(i)));
    const std::uint32_t spreadMs = pictures.back().atMs - pictures[1].atMs;
    QVERIFY2(spreadMs >= 6 * 30 - 10, qPrintable(QString::number(spreadMs)));
}

// Three frames pushed at once: the decoder spreads them rather than flashing them by.
void TestVideoReceive::decoderSpreadsBurst()
{
    const std::vector<EncodedFrame> frames = encodeGreys({40, 120, 200});
    QCOMPARE(frames.size(), std::size_t(3));
    MediaEvents events;
    vz8video_decode decoder(MediaEvents::record, &events, remote_user, 1);
    for (const EncodedFrame &frame : frames)
        decoder.push(shared(frame));
    QTRY_COMPARE(int(events.pictures().size()), 3);
    const std::vector<MediaEvents::Picture> pictures = events.pictures();
    // Between the first and the last lies at least one pacing wait of 30 ms.
    QVERIFY(pictures[2].atMs - pictures[0].atMs >= 25);
}

KUVO_TEST_GUILESS_MAIN(TestVideoReceive)
#include "tst_VideoReceive.moc"
