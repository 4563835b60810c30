#include "sample_converter.h"

extern "C" {
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
}

#include <cstdint>

namespace {
// Room a conversion may add on top of the rate-scaled sample count, in sample frames.
constexpr int kExtraConvertSamples = 256;

bool same_format(const AVFrame &frame, const AVChannelLayout &frameLayout, const audio_format &format)
{
    return frame.format == format.sampleFormat && frame.sample_rate == format.rate
        && av_channel_layout_compare(&frameLayout, &format.layout) == 0;
}
} // namespace

sample_converter::~sample_converter()
{
    clear();
}

void sample_converter::reset(const audio_format &target)
{
    clear();
    m_target = target;
    m_source = target;
}

void sample_converter::clear()
{
    swr_free(&m_resampler);
    av_freep(&m_buffer);
    m_capacity = 0;
}

int sample_converter::convert(const AVFrame &frame, const std::uint8_t *&block, int &samples)
{
    AVChannelLayout frameLayout{};
    if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_copy(&frameLayout, &frame.ch_layout) < 0)
        av_channel_layout_default(&frameLayout, frame.ch_layout.nb_channels);
    const bool passes = same_format(frame, frameLayout, m_target);
    const bool ready = passes || update_resampler(frame, frameLayout);
    av_channel_layout_uninit(&frameLayout);
    if (!ready)
        return -1;
    if (passes) {
        // Only a block truly in the device's format is handed over as it is: without a
        // resampler anything else would be read as interleaved 16-bit samples.
        swr_free(&m_resampler);
        m_source = m_target;
        block = frame.data[0];
        samples = frame.nb_samples;
        return av_samples_get_buffer_size(nullptr, frame.ch_layout.nb_channels, frame.nb_samples,
                                          AVSampleFormat(frame.format), 1);
    }
    const int size = resample(frame, samples);
    block = m_buffer;
    return size;
}

bool sample_converter::update_resampler(const AVFrame &frame, const AVChannelLayout &frameLayout)
{
    if (m_resampler && same_format(frame, frameLayout, m_source))
        return true;
    swr_free(&m_resampler);
    if (swr_alloc_set_opts2(&m_resampler, &m_target.layout, m_target.sampleFormat, m_target.rate,
                            const_cast<AVChannelLayout *>(&frameLayout), AVSampleFormat(frame.format),
                            frame.sample_rate, 0, nullptr) < 0
        || swr_init(m_resampler) < 0) {
        swr_free(&m_resampler);
        return false;
    }
    av_channel_layout_uninit(&m_source.layout);
    av_channel_layout_copy(&m_source.layout, &frameLayout);
    m_source.rate = frame.sample_rate;
    m_source.sampleFormat = AVSampleFormat(frame.format);
    return true;
}

// Converts the frame into the buffer; the byte size, or a negative error.
int sample_converter::resample(const AVFrame &frame, int &samples)
{
    const int channels = m_target.layout.nb_channels;
    const int room = int(std::int64_t(frame.nb_samples) * m_target.rate / frame.sample_rate) + kExtraConvertSamples;
    const int roomBytes = av_samples_get_buffer_size(nullptr, channels, room, m_target.sampleFormat, 0);
    if (roomBytes < 0)
        return -1;
    av_fast_malloc(&m_buffer, &m_capacity, size_t(roomBytes));
    if (!m_buffer)
        return AVERROR(ENOMEM);
    std::uint8_t *out = m_buffer;
    const int converted = swr_convert(m_resampler, &out, room,
                                      const_cast<const std::uint8_t **>(frame.extended_data), frame.nb_samples);
    if (converted < 0)
        return -1;
    // A resampler that filled the whole room holds sound back: start it afresh. When
    // that fails the next block makes a new one.
    if (converted == room && swr_init(m_resampler) < 0)
        swr_free(&m_resampler);
    samples = converted;
    return converted * channels * av_get_bytes_per_sample(m_target.sampleFormat);
}
