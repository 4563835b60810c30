/*
 * Runs pictures and sound through the media code and checks what comes out at the far end. A
 * picture goes from ARGB to scaled I420, through the H.264 encoder into a vector, then through the
 * decoder into BGR, where single pixels are compared. Sound goes from a microphone the test
 * advances by hand, or from a dummy device, into Opus packets that are decoded or queued for
 * playing. The callbacks get their target vector or packet store through the user pointer, so that
 * object has to outlive the encoder or decoder writing to it.
 */
#include "ManualMicrophone.h"
#include "ManualSpeaker.h"
#include "OpusTone.h"
#include "vz8color.h"
#include "vz8media.h"
#include "vz8sample_encode.h"
#include "vz8sounddec.h"
#include "vz8video_dec.h"
#include "vz8video_enc.h"

#include "TestMain.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cmath>
#include <mutex>
#include <vector>

namespace {

// One callback's worth of encoder output. The tests expect frameType 1 for a key frame and 0 for a
// frame that is not; the initial -1 matches neither.
struct EncodedFrame
{
    std::vector<unsigned char> bytes;
    unsigned timestamp = 0;
    int frameType = -1;
};

// The bytes are copied, so a frame can be examined after the encoder has been destroyed. `user`
// must point to a vector of EncodedFrame, as the cast cannot check it.
void collectFrame(const unsigned char *data, unsigned length, unsigned timestamp, int frameType, void *user)
{
    static_cast<std::vector<EncodedFrame> *>(user)->push_back({{data, data + length}, timestamp, frameType});
}

struct DecodedPicture
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> bgr24;
};

// Converts inside the callback, while the planes are at hand, into rows of width * 3 bytes without
// padding. A picture that fails to convert is not stored, so it shows up as a wrong picture count.
void collectPicture(const unsigned char *const planes[3], const int strides[3], int width, int height, void *user)
{
    DecodedPicture picture{width, height, std::vector<unsigned char>(static_cast<std::size_t>(width) * height * 3)};
    if (yuv4202bgr24(planes, strides, picture.bgr24.data(), width, height) == 0)
        static_cast<std::vector<DecodedPicture> *>(user)->push_back(std::move(picture));
}

// ARGB words of a picture whose left half is `left` grey and right half `right` grey.
std::vector<unsigned char> splitPicture(int width, int height, unsigned char left, unsigned char right)
{
    std::vector<unsigned char> argb(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char *pixel = &argb[(static_cast<std::size_t>(y) * width + x) * 4];
            unsigned char grey = x < width / 2 ? left : right;
            // With all three colours equal, their byte order cannot affect the result; only the
            // alpha byte has to be in its place.
            pixel[0] = pixel[1] = pixel[2] = grey;
            pixel[3] = 255;
        }
    return argb;
}

// Reads the middle byte of the three; the test pictures are grey, so one channel is enough. At
// width 300, pixel (75, 100) is byte (100 * 300 + 75) * 3 + 1 = 90226.
int greyAt(const DecodedPicture &picture, int x, int y)
{
    return picture.bgr24[(static_cast<std::size_t>(y) * picture.width + x) * 3 + 1];
}

// Accepts both the three-byte and the four-byte start code. The mask 0x1F keeps the type bits of
// the NAL header: 0x67 & 0x1F is 7. The size test comes first so that no index runs past a short
// frame.
bool startsWithParameterSets(const std::vector<unsigned char> &frame)
{
    // Annex B start code, then a sequence parameter set (NAL type 7).
    return frame.size() > 5 && frame[0] == 0 && frame[1] == 0
        && ((frame[2] == 1 && (frame[3] & 0x1F) == 7) || (frame[2] == 0 && frame[3] == 1 && (frame[4] & 0x1F) == 7));
}

// Gives each packet a buffer of its own, so the queue can hold it independently of the vector it
// was copied from.
std::shared_ptr<common_data_t> sharedPacket(const std::vector<unsigned char> &bytes)
{
    auto packet = std::make_shared<common_data_t>();
    packet->data.reset(new unsigned char[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), packet->data.get());
    packet->len = static_cast<std::uint32_t>(bytes.size());
    return packet;
}

} // namespace

class tst_vz8media : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this once before the first test, and runs none of them if it fails.
    void initTestCase() { QCOMPARE(vz8media_init(), 0); }
    void cleanupTestCase() { vz8media_destroy(); }

    void pictureSurvivesScalingAndCoding_data();
    void pictureSurvivesScalingAndCoding();
    void keyFramesComeEveryTwoSecondsAndOnRequest();
    void encoderRefusesSizes_data();
    void encoderRefusesSizes();
    void decoderSurvivesGarbage();
    void microphoneToneIsEncodedAndStamped();
    void closedMicrophoneSendsNothing();
    void dummyCaptureDeviceDelivers();
    void soundDecoderPlaysPacketsAndControls();
    void fullSoundQueuePushesOutOldest();
};

void tst_vz8media::pictureSurvivesScalingAndCoding_data()
{
    // QFETCH finds these columns by name and type, so both must stay in step with the test
    // function.
    QTest::addColumn<int>("sourceWidth");
    QTest::addColumn<int>("sourceHeight");
    QTest::addColumn<int>("flip");
    QTest::addColumn<int>("codedWidth");
    QTest::addColumn<int>("codedHeight");
    QTest::newRow("same size") << 320 << 240 << 0 << 320 << 240;
    // Neither coded side is a multiple of 16: 1300 / 16 is 81.25 and 700 / 16 is 43.75. H.264
    // codes whole 16-pixel blocks, so the exact size comes back only if the surplus is cropped.
    QTest::newRow("scaled down") << 1366 << 768 << 0 << 1300 << 700;
    // All rows of the test picture are alike, so the expected greys stay at the same points when
    // the row order is reversed.
    QTest::newRow("bottom-up rows") << 320 << 240 << 1 << 300 << 200;
}

// The halves are far apart in grey and the check is at both sides: a swapped plane,
// a mirrored or unscaled picture, or a wrong stride all move one of them.
void tst_vz8media::pictureSurvivesScalingAndCoding()
{
    QFETCH(int, sourceWidth);
    QFETCH(int, sourceHeight);
    QFETCH(int, flip);
    QFETCH(int, codedWidth);
    QFETCH(int, codedHeight);
    std::vector<unsigned char> argb = splitPicture(sourceWidth, sourceHeight, 40, 210);
    vz8i420_layout layout = vz8i420_layout_of(codedWidth, codedHeight);
    std::vector<unsigned char> i420(layout.size);
    QCOMPARE(argb2yuv420_sacle(argb.data(), i420.data(), sourceWidth, sourceHeight, flip, codedWidth, codedHeight), 0);

    std::vector<EncodedFrame> frames;
    vz8video_enc *encoder = vz8video_enc::create(codedWidth, codedHeight, 10, 4000, VIDEO_TYPE_H264, collectFrame, &frames);
    QVERIFY(encoder);
    const unsigned char *planes[3] = {i420.data() + layout.offsets[0], i420.data() + layout.offsets[1],
                                      i420.data() + layout.offsets[2]};
    QCOMPARE(encoder->encode(planes, layout.strides, 1234u), 0);
    // Destroyed before the frames are counted, so a frame handed out as late as closing would be
    // counted too.
    vz8video_enc::destory(encoder);
    // One picture in must give one frame out, and that frame must be a key frame carrying its
    // parameter sets, because the decoder below gets nothing else.
    QCOMPARE(frames.size(), std::size_t{1});
    QCOMPARE(frames[0].frameType, 1);
    QCOMPARE(frames[0].timestamp, 1234u);
    QVERIFY(startsWithParameterSets(frames[0].bytes));

    std::vector<DecodedPicture> pictures;
    vz8video_dec *decoder = vz8video_dec::create(collectPicture, &pictures, VIDEO_TYPE_H264);
    QVERIFY(decoder);
    QCOMPARE(decoder->decode(frames[0].bytes.data(), static_cast<unsigned>(frames[0].bytes.size())), 0);
    vz8video_dec::destory(decoder);
    QCOMPARE(pictures.size(), std::size_t{1});
    QCOMPARE(pictures[0].width, codedWidth);
    QCOMPARE(pictures[0].height, codedHeight);
    // Samples the middle of each half, far from the blurred edge: at width 1300 the columns are
    // 325 and 975, with the edge at 650. The margin of 6 allows for rounding in the colour
    // conversions and for lossy coding.
    QVERIFY(std::abs(greyAt(pictures[0], codedWidth / 4, codedHeight / 2) - 40) <= 6);
    QVERIFY(std::abs(greyAt(pictures[0], codedWidth * 3 / 4, codedHeight / 2) - 210) <= 6);
}

// Encodes 50 frames at 10 a second, so two seconds are 20 frames. Frame 7 is requested as a key
// frame; the others follow the encoder's own interval.
void tst_vz8media::keyFramesComeEveryTwoSecondsAndOnRequest()
{
    const int fps = 10;
    std::vector<EncodedFrame> frames;
    vz8video_enc *encoder = vz8video_enc::create(64, 48, fps, 500, VIDEO_TYPE_H264, collectFrame, &frames);
    QVERIFY(encoder);
    vz8i420_layout layout = vz8i420_layout_of(64, 48);
    for (int index = 0; index < 5 * fps; ++index) {
        // Each frame gets a different flat value, and the last, 49 * 4 = 196, still fits a byte.
        std::vector<unsigned char> i420(layout.size, static_cast<unsigned char>(index * 4));
        const unsigned char *planes[3] = {i420.data() + layout.offsets[0], i420.data() + layout.offsets[1],
                                          i420.data() + layout.offsets[2]};
        // The request comes before the encode call of the same index, so it must take effect on
        // frame 7 itself. Frame 8 then shows that one request makes one key frame only.
        if (index == 7)
            encoder->request();
        encoder->encode(planes, layout.strides, static_cast<unsigned>(index * 100));
    }
    vz8video_enc::destory(encoder);
    // Every input must yield a frame; only then does an index in `frames` equal the input index,
    // as the checks below assume.
    QCOMPARE(frames.size(), std::size_t{5 * fps});
    QCOMPARE(frames[7].frameType, 1);
    QCOMPARE(frames[8].frameType, 0);
    // Starting at -1 makes the first key frame due by index 19.
    int lastKey = -1;
    for (int index = 0; index < static_cast<int>(frames.size()); ++index) {
        if (frames[index].frameType != 1)
            continue;
        QVERIFY(startsWithParameterSets(frames[index].bytes));
        QVERIFY2(index - lastKey <= 2 * fps, qPrintable(QString("key frame gap ends at %1").arg(index)));
        lastKey = index;
    }
    // The loop measures only gaps that end in a key frame. Keys at 0, 7 and 27 alone would pass
    // it, yet leave the tail without one; here 27 is below 39 and fails.
    QVERIFY(lastKey >= 4 * fps - 1);
}

void tst_vz8media::encoderRefusesSizes_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("fps");
    QTest::newRow("zero size") << 0 << 0 << 10;
    // I420 stores colour at half width and height, so an odd side does not divide evenly.
    QTest::newRow("odd width") << 101 << 100 << 10;
    QTest::newRow("negative height") << 100 << -100 << 10;
    QTest::newRow("no frame rate") << 100 << 100 << 0;
}

void tst_vz8media::encoderRefusesSizes()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, fps);
    std::vector<EncodedFrame> frames;
    QVERIFY(!vz8video_enc::create(width, height, fps, 4000, VIDEO_TYPE_H264, collectFrame, &frames));
}

void tst_vz8media::decoderSurvivesGarbage()
{
    std::vector<DecodedPicture> pictures;
    vz8video_dec *decoder = vz8video_dec::create(collectPicture, &pictures, VIDEO_TYPE_H264);
    QVERIFY(decoder);
    std::vector<unsigned char> garbage(4096);
    // The values repeat every 251 bytes and differ within that span: 0, 138, 25 and so on. Two
    // zeros are therefore never neighbours, and the data holds no Annex B start code.
    for (std::size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<unsigned char>(i * 7919 % 251);
    // The result is left unchecked: the call only has to return and deliver no picture. Null
    // input, in contrast, must give -1.
    decoder->decode(garbage.data(), static_cast<unsigned>(garbage.size()));
    QCOMPARE(decoder->decode(nullptr, 0), -1);
    vz8video_dec::destory(decoder);
    QVERIFY(pictures.empty());
}

// The clock starts just before its wrap so that the stamps cross it.
void tst_vz8media::microphoneToneIsEncodedAndStamped()
{
    // This is 256 ms before the 32-bit wrap, and the 20 steps of 50 ms below run well past it.
    const std::uint32_t startTick = 0xFFFFFF00u;
    ManualMicrophone microphone(startTick);
    OpusPackets packets;
    vz8sample_encoder *encoder = vz8sample_encode_open(2, 96000, 48000, collectPacket, 0, &packets, false);
    QVERIFY(encoder);
    QVERIFY(microphone.isOpen());
    for (int step = 0; step < 20; ++step)
        microphone.advance(50);
    vz8sample_encode_close(encoder);
    QVERIFY(!microphone.isOpen());

    // 1000 ms hold 50 packets of 20 ms; up to two may be missing. This check also guards front()
    // below against an empty vector.
    QVERIFY(packets.packets.size() >= 48 && packets.packets.size() <= 50);
    // The first stamp may lie 0 to 19 ms before the start. A stamp 1 ms after it would make the
    // unsigned difference 0xFFFFFFFF and fail.
    QVERIFY(static_cast<std::uint32_t>(startTick - packets.timestamps.front()) < 20u);
    // Unsigned subtraction carries the step over the wrap: 0x00000004 - 0xFFFFFFF0 is 20.
    for (std::size_t i = 1; i < packets.timestamps.size(); ++i)
        QCOMPARE(packets.timestamps[i] - packets.timestamps[i - 1], 20u);
    double hz = frequencyOf(decodeOpus(packets.packets));
    QVERIFY2(std::abs(hz - ManualMicrophone::toneHz) < 10, qPrintable(QString::number(hz)));
}

void tst_vz8media::closedMicrophoneSendsNothing()
{
    ManualMicrophone microphone(0);
    OpusPackets packets;
    microphone.setOpenable(false);
    QVERIFY(!vz8sample_encode_open(2, 96000, 48000, collectPacket, 0, &packets, false));
    // Openable again, so that the next two refusals are due to their arguments: 3 in the first
    // place, then 44100, which is not an Opus sample rate.
    microphone.setOpenable(true);
    QVERIFY(!vz8sample_encode_open(3, 96000, 48000, collectPacket, 0, &packets, false));
    QVERIFY(!vz8sample_encode_open(2, 96000, 44100, collectPacket, 0, &packets, false));
    vz8sample_encoder *encoder = vz8sample_encode_open(1, 32000, 16000, collectPacket, 0, &packets, true);
    QVERIFY(encoder);
    vz8sample_encode_close(encoder);
    // Advanced after closing, by the length of ten packets, to show that a closed encoder delivers
    // nothing.
    microphone.advance(200);
    QCOMPARE(packets.count(), std::size_t{0});
}

void tst_vz8media::dummyCaptureDeviceDelivers()
{
    OpusPackets packets;
    QVERIFY(!vz8sample_encode_open(2, 96000, 48000, collectPacket, 5, &packets, false));
    vz8sample_encoder *encoder = vz8sample_encode_open(2, 96000, 48000, collectPacket, 0, &packets, true);
    QVERIFY(encoder);
    // 4800 samples are 2400 stereo frames, about 54 ms at 44100, a rate that differs from the
    // encoder's 48000.
    std::vector<short> added(4800, 1000);
    vz8sample_add_pcm(encoder, added.data(), 2400, 2, 44100);
    // No test clock drives this device, so the check polls until packets arrive or Qt's timeout
    // ends it.
    QTRY_VERIFY(packets.count() >= 5);
    vz8sample_encode_close(encoder);
    QCOMPARE(vz8set_audio_loop(nullptr, true), -1);
}

void tst_vz8media::soundDecoderPlaysPacketsAndControls()
{
    OpusPackets packets;
    {
        ManualMicrophone microphone(0);
        vz8sample_encoder *encoder = vz8sample_encode_open(2, 96000, 48000, collectPacket, 0, &packets, false);
        QVERIFY(encoder);
        microphone.advance(400);
        vz8sample_encode_close(encoder);
    }
    QVERIFY(!vz8sounddec::create(7));
    std::unique_ptr<vz8sounddec> player(vz8sounddec::create(0));
    QVERIFY(player);
    for (const auto &bytes : packets.packets)
        player->decode(sharedPacket(bytes));
    // A packet without data must not stay in the queue, or pending() would never reach 0.
    player->decode(std::make_shared<common_data_t>());
    QTRY_COMPARE(player->pending(), 0);
    // One packet less than was queued is enough: 20 packets need 380 ms played.
    QTRY_VERIFY(player->played_ms() >= 20u * (packets.packets.size() - 1));

    // The setters return the value they set, or -1 when it is out of range.
    QCOMPARE(player->set_volume(101), -1);
    QCOMPARE(player->set_volume(50), 50);
    QCOMPARE(player->set_mute(2), -1);
    QCOMPARE(player->set_mute(1), 1);
}

// A few packets of the tone, then more silent ones than the queue holds: a decoder
// that kept its first packets would start with the tone, one that lets the oldest go
// starts with silence.
void tst_vz8media::fullSoundQueuePushesOutOldest()
{
    OpusPackets packets;
    {
        ManualMicrophone microphone(0);
        vz8sample_encoder *encoder = vz8sample_encode_open(2, 96000, 48000, collectPacket, 0, &packets, false);
        QVERIFY(encoder);
        microphone.advance(200);
        microphone.setToneAmplitude(0);
        // Some 520 silent packets follow about 10 of tone. With more than 510 in all and room for
        // 500, at least 11 are pushed out, which covers the tone.
        microphone.advance(20 * 520);
        vz8sample_encode_close(encoder);
    }
    QVERIFY(packets.packets.size() > 510);
    // The speaker plays only when pulled, so nothing leaves the queue while it fills and pending()
    // can be compared exactly.
    ManualSpeaker speaker;
    std::unique_ptr<vz8sounddec> player(vz8sounddec::create(0));
    QVERIFY(player);
    for (const auto &bytes : packets.packets)
        player->decode(sharedPacket(bytes));
    QCOMPARE(player->pending(), 500);
    short peak = 0;
    for (short sample : speaker.pull(200))
        peak = std::max<short>(peak, static_cast<short>(std::abs(sample)));
    // Lossy coding need not return exact zeros for silence, so a small peak is allowed.
    QVERIFY2(peak < 100, qPrintable(QString::number(peak)));
}

// The moc include below is needed because the Q_OBJECT class is declared in a .cpp file.
KUVO_TEST_GUILESS_MAIN(tst_vz8media)
#include "tst_vz8media.moc"
