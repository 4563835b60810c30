/*
 * Checks how sample_converter brings decoded sound into the device's format, here 48 kHz stereo
 * with 16-bit samples. reset() sets the target first; convert() then returns a size in bytes, or
 * -1 when it fails, and hands back a pointer to the sound and the samples per channel. Blocks are
 * filled at half scale, so a misread sample layout shows in the values.
 */
#include "sample_converter.h"

#include "TestMain.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <memory>

namespace {

constexpr int kRate = 48000;
constexpr int kSamples = 960;

struct frame_deleter
{
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
using frame_ptr = std::unique_ptr<AVFrame, frame_deleter>;

// A block of `channels` channels in `format`, every sample at half scale.
frame_ptr halfScaleBlock(AVSampleFormat format, int channels)
{
    frame_ptr frame(av_frame_alloc());
    // Format, sample count and channel layout must be set before av_frame_get_buffer(), which
    // sizes the planes from them.
    frame->format = format;
    frame->sample_rate = kRate;
    frame->nb_samples = kSamples;
    av_channel_layout_default(&frame->ch_layout, channels);
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return nullptr;
    const bool planar = av_sample_fmt_is_planar(format);
    // Planar sound has a plane of 960 values for each channel. Interleaved sound has one plane for
    // all: 80 channels make 76800 values.
    for (int plane = 0; plane < (planar ? channels : 1); ++plane) {
        const int values = planar ? kSamples : kSamples * channels;
        for (int i = 0; i < values; ++i) {
            // Both branches write the same level, as 0.5 * 32768 is 16384.
            if (format == AV_SAMPLE_FMT_FLTP)
                reinterpret_cast<float *>(frame->extended_data[plane])[i] = 0.5f;
            else
                reinterpret_cast<std::int16_t *>(frame->extended_data[plane])[i] = 16384;
        }
    }
    return frame;
}

audio_format stereoDevice()
{
    audio_format target;
    target.rate = kRate;
    av_channel_layout_default(&target.layout, 2);
    target.sampleFormat = AV_SAMPLE_FMT_S16;
    // Two channels of two bytes make 4 bytes a frame, and so 192000 bytes a second.
    target.frameBytes = 4;
    target.bytesPerSecond = kRate * 4;
    return target;
}

// Every converted sample of the block is near half scale.
bool halfScale(const std::uint8_t *block, int size)
{
    const auto *values = reinterpret_cast<const std::int16_t *>(block);
    // `size` is in bytes, two to a value. A size of 0 or -1 skips the loop and fails at the final
    // return.
    for (int i = 0; i < size / 2; ++i)
        if (values[i] < 16000 || values[i] > 16700)
            return false;
    return size > 0;
}

} // namespace

class TestSampleConverter : public QObject
{
    Q_OBJECT

private slots:
    void blockInDeviceFormatPassesAsItIs();
    void lostResamplerIsMadeAgain();
};

void TestSampleConverter::blockInDeviceFormatPassesAsItIs()
{
    sample_converter converter;
    converter.reset(stereoDevice());
    frame_ptr block = halfScaleBlock(AV_SAMPLE_FMT_S16, 2);
    const std::uint8_t *out = nullptr;
    int samples = 0;
    QCOMPARE(converter.convert(*block, out, samples), kSamples * 4);
    // The same pointer comes back, so the block was handed on without a copy.
    QCOMPARE(out, static_cast<const std::uint8_t *>(block->data[0]));
    QCOMPARE(samples, kSamples);
}

// Planar float sound, then a block no resampler takes (too many channels), then the
// planar sound again: it must be converted, never read as interleaved 16-bit samples.
void TestSampleConverter::lostResamplerIsMadeAgain()
{
    sample_converter converter;
    converter.reset(stereoDevice());
    frame_ptr planar = halfScaleBlock(AV_SAMPLE_FMT_FLTP, 2);
    frame_ptr refused = halfScaleBlock(AV_SAMPLE_FMT_S16, 80);
    QVERIFY(planar && refused);
    const std::uint8_t *out = nullptr;
    int samples = 0;
    int size = converter.convert(*planar, out, samples);
    QVERIFY(halfScale(out, size));
    QCOMPARE(converter.convert(*refused, out, samples), -1);

    size = converter.convert(*planar, out, samples);
    // The input's own pointer here would mean that float data was passed on unconverted.
    QVERIFY(out != planar->data[0]);
    // Measured against the count that convert() reports, so the check does not require the
    // resampler to give exactly kSamples.
    QCOMPARE(size, samples * 4);
    QVERIFY(halfScale(out, size));
}

KUVO_TEST_GUILESS_MAIN(TestSampleConverter)
#include "tst_SampleConverter.moc"
