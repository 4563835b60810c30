/*
 * Measures how far a sound block swings: each plane is scanned for its lowest and highest sample
 * on the 16-bit scale, and the widest gap is returned. Packed data counts as one plane with the
 * channels interleaved.
 */
#include "sound_level.h"

extern "C" {
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

template <typename T> T read_sample(const std::uint8_t *bytes)
{
    T value;
    // Copying the bytes avoids reading through a misaligned or wrongly typed pointer.
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

// One sample of any packed or planar format on the signed 16-bit scale.
int sample_as_16bit(AVSampleFormat packedFormat, const std::uint8_t *bytes)
{
    switch (packedFormat) {
    case AV_SAMPLE_FMT_U8:
        // Unsigned 8-bit sound is centred on 128: 0 gives -32768, 128 gives 0 and 255 gives 32512.
        return (int(*bytes) - 128) * 256;
    case AV_SAMPLE_FMT_S16:
        return read_sample<std::int16_t>(bytes);
    case AV_SAMPLE_FMT_S32:
        return read_sample<std::int32_t>(bytes) >> 16;
    case AV_SAMPLE_FMT_S64:
        return int(read_sample<std::int64_t>(bytes) >> 48);
    case AV_SAMPLE_FMT_FLT:
        // Clamping keeps overshoot in range; 1.0 becomes 32767 and -1.0 becomes -32768.
        return int(std::lround(std::clamp(read_sample<float>(bytes), -1.0f, 1.0f) * 32767.5f - 0.5f));
    case AV_SAMPLE_FMT_DBL:
        return int(std::lround(std::clamp(read_sample<double>(bytes), -1.0, 1.0) * 32767.5 - 0.5));
    default:
        return 0;
    }
}

} // namespace

unsigned short sound_level(const AVFrame &frame)
{
    const auto format = AVSampleFormat(frame.format);
    const int channels = frame.ch_layout.nb_channels;
    const int bytesPerSample = av_get_bytes_per_sample(format);
    if (frame.nb_samples <= 0 || channels <= 0 || bytesPerSample <= 0)
        return 0;
    const AVSampleFormat packed = av_get_packed_sample_fmt(format);
    const bool planar = av_sample_fmt_is_planar(format);
    const int planes = planar ? channels : 1;
    const int valuesPerPlane = planar ? frame.nb_samples : frame.nb_samples * channels;
    int level = 0;
    for (int plane = 0; plane < planes; ++plane) {
        const std::uint8_t *data = frame.extended_data[plane];
        // Starting at the opposite extremes lets the first sample set both bounds.
        int low = 32767;
        int high = -32768;
        for (int i = 0; i < valuesPerPlane; ++i) {
            const int value = sample_as_16bit(packed, data + i * bytesPerSample);
            low = std::min(low, value);
            high = std::max(high, value);
        }
        // The largest gap, 32767 - (-32768) = 65535, still fits the unsigned short.
        level = std::max(level, high - low);
    }
    return static_cast<unsigned short>(level);
}
