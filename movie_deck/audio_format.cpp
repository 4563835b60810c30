/*
 * Copies and frees audio formats whose channel layout may own memory, so a layout is released
 * before it is overwritten.
 */
#include "audio_format.h"

void default_layout(AVChannelLayout &layout, int channels)
{
    av_channel_layout_uninit(&layout);
    av_channel_layout_default(&layout, channels);
}

audio_format::audio_format(const audio_format &other)
{
    *this = other;
}

audio_format &audio_format::operator=(const audio_format &other)
{
    // Releasing the layout below would otherwise destroy the source of a self-assignment.
    if (this == &other)
        return *this;
    rate = other.rate;
    av_channel_layout_uninit(&layout);
    // A failed copy keeps the channel count but takes its usual layout.
    if (av_channel_layout_copy(&layout, &other.layout) < 0)
        default_layout(layout, other.layout.nb_channels);
    sampleFormat = other.sampleFormat;
    frameBytes = other.frameBytes;
    bytesPerSecond = other.bytesPerSecond;
    return *this;
}

audio_format::~audio_format()
{
    av_channel_layout_uninit(&layout);
}
