#pragma once

#include "audio_format.h"

extern "C" {
#include <libavutil/frame.h>
struct SwrContext;
}

#include <cstdint>

// Turns decoded sound blocks into the output device's format: 16-bit interleaved
// samples at its rate and channel layout. A block already in that format passes as it
// is; any other goes through a resampler made for its format, made again whenever the
// format changes or the last one was lost. One thread (the device's).
class sample_converter
{
public:
    sample_converter() = default;
    ~sample_converter();
    sample_converter(const sample_converter &) = delete;
    sample_converter &operator=(const sample_converter &) = delete;

    // The device's format; forgets the resampler.
    void reset(const audio_format &target);
    // Frees the resampler and the buffer.
    void clear();

    // Converts one block. Returns the size in bytes and sets `block` (valid until the
    // next call, or as long as the frame's data for a block that passes as it is) and
    // the sample frames in it; -1 when the block cannot be converted, to be played as
    // silence.
    int convert(const AVFrame &frame, const std::uint8_t *&block, int &samples);

private:
    bool update_resampler(const AVFrame &frame, const AVChannelLayout &frameLayout);
    int resample(const AVFrame &frame, int &samples);

    audio_format m_target;
    audio_format m_source; // what m_resampler converts from
    SwrContext *m_resampler = nullptr;
    std::uint8_t *m_buffer = nullptr;
    unsigned m_capacity = 0;
};
