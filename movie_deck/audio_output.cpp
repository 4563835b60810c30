#include "audio_output.h"

#include "context_events.h"
#include "device_fallbacks.h"
#include "play_context.h"
#include "sound_level.h"

extern "C" {
#include <libavutil/mem.h>
#include <libavutil/time.h>
}

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The device may pick its own rate and channel count; the sample format stays ours, so
// SDL converts when the device prefers another one instead of leaving us mute.
constexpr int kAllowedDeviceChanges = SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE;
// Smallest device buffer in sample frames; larger rates get about 1/30 s.
constexpr int kMinDeviceBufferSamples = 512;
constexpr int kDeviceBuffersPerSecond = 30;
// Silence handed out when no decoded sound is ready, in bytes (whole frames).
constexpr int kSilenceBlockBytes = 512;
// Step while the device waits for decoded sound, in microseconds.
constexpr unsigned kSampleWaitStepUs = 1000;

} // namespace

audio_output::audio_output(play_context &context)
    : m_context(context)
{
}

audio_output::~audio_output()
{
    close();
}

int audio_output::open(const AVChannelLayout &wanted, int wantedRate)
{
    const int wantedChannels = wanted.nb_channels;
    if (wantedRate <= 0 || (wantedChannels & 0xff) == 0)
        return -1;
    SDL_AudioSpec want{};
    want.format = AUDIO_S16SYS;
    want.silence = 0;
    want.samples = Uint16(std::max(kMinDeviceBufferSamples,
                                   2 << av_log2(unsigned(wantedRate / kDeviceBuffersPerSecond))));
    want.callback = &audio_output::device_callback;
    want.userdata = this;
    // An index outside the list gives no name, which opens the default device.
    const int device = m_context.audioDevice;
    const char *name = device >= 0 && device < SDL_GetNumAudioDevices(0) ? SDL_GetAudioDeviceName(device, 0) : nullptr;
    SDL_AudioSpec got{};
    const bool opened = open_with_fallbacks(wantedChannels, wantedRate, [&](int channels, int rate) {
        want.channels = Uint8(channels);
        want.freq = rate;
        m_device = SDL_OpenAudioDevice(name, 0, &want, &got, kAllowedDeviceChanges);
        return m_device != 0;
    });
    if (!opened)
        return -1;
    if (got.format != AUDIO_S16SYS) {
        close();
        return -1;
    }
    default_layout(m_target.layout, got.channels);
    if (got.channels == wantedChannels && av_channel_layout_copy(&m_target.layout, &wanted) < 0)
        default_layout(m_target.layout, got.channels);
    if (m_target.layout.order != AV_CHANNEL_ORDER_NATIVE && got.channels != wantedChannels) {
        close();
        return -1;
    }
    m_target.rate = got.freq;
    m_target.sampleFormat = AV_SAMPLE_FMT_S16;
    m_target.frameBytes = av_samples_get_buffer_size(nullptr, got.channels, 1, AV_SAMPLE_FMT_S16, 1);
    m_target.bytesPerSecond = av_samples_get_buffer_size(nullptr, got.channels, got.freq, AV_SAMPLE_FMT_S16, 1);
    if (m_target.frameBytes <= 0 || m_target.bytesPerSecond <= 0) {
        close();
        return -1;
    }
    m_converter.reset(m_target);
    m_deviceBufferBytes = int(got.size);
    m_block = nullptr;
    m_blockSize = 0;
    m_readIndex = 0;
    m_clockPts = NAN;
    m_clockSerial = -1;
    return m_deviceBufferBytes;
}

void audio_output::resume_device()
{
    SDL_PauseAudioDevice(m_device, 0);
}

void audio_output::close()
{
    if (m_device) {
        SDL_CloseAudioDevice(m_device);
        m_device = 0;
    }
    m_converter.clear();
    m_block = nullptr;
    m_blockSize = 0;
    m_readIndex = 0;
}

void audio_output::decode_loop()
{
    stream_decoder &decoder = *m_context.audioDecoder;
    AVFrame *frame = av_frame_alloc();
    while (frame) {
        const int got = decoder.decode(frame);
        if (got < 0)
            break;
        if (got == 0 || frame->sample_rate <= 0 || frame->nb_samples <= 0) {
            av_frame_unref(frame);
            continue;
        }
        frame_entry *entry = m_context.samples.peek_writable();
        if (!entry)
            break;
        entry->pts = frame->pts == AV_NOPTS_VALUE ? NAN : double(frame->pts) / frame->sample_rate;
        entry->pos = frame->pkt_pos;
        entry->serial = decoder.serial();
        entry->duration = double(frame->nb_samples) / frame->sample_rate;
        // The sound's seconds count from the timestamps' zero, not from the input's start
        // time; the pictures' count from their stream's start.
        if (!std::isnan(entry->pts))
            m_context.events.on_progress(int(entry->pts));
        m_context.events.on_level(sound_level(*frame));
        av_frame_move_ref(entry->frame, frame);
        m_context.samples.push();
    }
    av_frame_free(&frame);
}

void audio_output::device_callback(void *self, Uint8 *stream, int length)
{
    static_cast<audio_output *>(self)->fill(stream, length);
}

// Device thread. Never blocks for long: when no sound is ready it plays silence.
void audio_output::fill(Uint8 *stream, int length)
{
    m_lastCallbackUs = av_gettime_relative();
    while (length > 0) {
        if (m_readIndex >= m_blockSize) {
            const int size = prepare_block();
            if (size < 0) {
                m_block = nullptr;
                m_blockSize = kSilenceBlockBytes / m_target.frameBytes * m_target.frameBytes;
            } else {
                m_blockSize = size;
            }
            m_readIndex = 0;
        }
        const int chunk = std::min(m_blockSize - m_readIndex, length);
        if (m_block)
            std::memcpy(stream, m_block + m_readIndex, size_t(chunk));
        else
            std::memset(stream, 0, size_t(chunk));
        length -= chunk;
        stream += chunk;
        m_readIndex += chunk;
    }
    const int unsentBytes = m_blockSize - m_readIndex;
    if (!std::isnan(m_clockPts)) {
        // What plays now left us two device buffers and the unsent rest of the block ago.
        const double queuedSeconds = double(2 * m_deviceBufferBytes + unsentBytes) / m_target.bytesPerSecond;
        m_context.audioClock.set_at(m_clockPts - queuedSeconds, m_clockSerial,
                                    double(m_lastCallbackUs) / 1000000.0);
        m_context.externalClock.follow(m_context.audioClock);
    }
}

std::int64_t audio_output::half_buffer_us() const
{
    return std::int64_t(1000000) * m_deviceBufferBytes / m_target.bytesPerSecond / 2;
}

// Waits for decoded sound at most half the device buffer's playing time. False when none
// came; a sound-only input that has decoded to its end ends playback here.
bool audio_output::wait_for_samples()
{
    while (m_context.samples.remaining() == 0) {
        if (av_gettime_relative() - m_lastCallbackUs > half_buffer_us()) {
            if (!m_context.has_video() && m_context.drained())
                m_context.report_end();
            return false;
        }
        av_usleep(kSampleWaitStepUs);
    }
    return true;
}

// Device thread: takes the next decoded block of the current serial and makes it the
// output block. The block's size in bytes, or -1 for silence.
int audio_output::prepare_block()
{
    if (m_context.paused)
        return -1;
    frame_entry *entry = nullptr;
    do {
        if (!wait_for_samples())
            return -1;
        entry = m_context.samples.peek_readable();
        if (!entry)
            return -1;
        m_context.samples.next();
    } while (entry->serial != m_context.audioPackets.serial());

    const AVFrame &frame = *entry->frame;
    int convertedSamples = 0;
    const int size = m_converter.convert(frame, m_block, convertedSamples);
    if (size < 0)
        return -1;
    m_context.events.on_samples(m_block, convertedSamples, m_target.layout.nb_channels, m_target.rate);
    m_clockPts = std::isnan(entry->pts) ? NAN : entry->pts + double(frame.nb_samples) / frame.sample_rate;
    m_clockSerial = entry->serial;
    return size;
}
