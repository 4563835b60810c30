#pragma once

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

// A sample layout as the device or a decoded block has it.
struct audio_format
{
    audio_format() = default;
    audio_format(const audio_format &other);
    audio_format &operator=(const audio_format &other);
    ~audio_format();

    int rate = 0;
    AVChannelLayout layout{};
    AVSampleFormat sampleFormat = AV_SAMPLE_FMT_S16;
    int frameBytes = 0;     // one sample of every channel
    int bytesPerSecond = 0;
};

// Replaces `layout` by the usual layout of `channels` channels.
void default_layout(AVChannelLayout &layout, int channels);
