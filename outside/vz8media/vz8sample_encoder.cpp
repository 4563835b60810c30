/*
 * Collects captured blocks of any length into 20 ms frames, mixes waiting outside sound into each,
 * plays it back if asked, encodes it and hands the packets to the callback with their stamps. That
 * path runs on the source's thread, while addPcm and setLoop may come from others: m_addedMutex
 * guards the waiting sound and the resampler, m_loopMutex the output device. The codec, format and
 * clock must be ready before the source starts.
 */
#include "vz8sample_encoder.h"

#include "vz8media.h"
#include "sdlguard/sdl_subsystems.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <climits>

namespace {

// One Opus frame: 20 ms, the length both the live link and recordings use.
constexpr int frameMs = 20;
// Added sound waiting to be mixed is capped at one second per channel.
constexpr int addedLimitSeconds = 1;
// The loopback output never holds more than this much unplayed sound, in ms.
constexpr int loopQueueLimitMs = 200;

bool isOpusRate(int rate)
{
    return rate == 8000 || rate == 12000 || rate == 16000 || rate == 24000 || rate == 48000;
}

// Loud sums stop at the limit instead of wrapping to the other sign: 30000 + 10000 gives 32767,
// not -25536.
short saturate(int value)
{
    return static_cast<short>(std::clamp(value, SHRT_MIN, SHRT_MAX));
}

} // namespace

vz8sample_encoder::~vz8sample_encoder()
{
    // The source stops first, so that no block reaches onCaptured while the members it uses are
    // being destroyed.
    if (m_source)
        m_source->stop();
    setLoop(false);
}

bool vz8sample_encoder::open(int channels, int bitrate, int sampleRate, int deviceIndex, bool lowDelay)
{
    if ((channels != 1 && channels != 2) || !isOpusRate(sampleRate) || bitrate <= 0)
        return false;
    if (!openCodec(channels, bitrate, sampleRate, lowDelay))
        return false;
    // Set before start(), because the first block may arrive on the source's thread before start()
    // returns.
    m_channels = channels;
    m_sampleRate = sampleRate;
    m_clock = vz8sound_clock(sampleRate);
    m_source = vz8pcm_source_make();
    // The sink holds this, so the encoder must stay at its address and outlive the capture.
    return m_source
        && m_source->start(deviceIndex, sampleRate, channels,
                           [this](const short *samples, int frames) { onCaptured(samples, frames); });
}

bool vz8sample_encoder::openCodec(int channels, int bitrate, int sampleRate, bool lowDelay)
{
    quiet_codec_logs();
    const AVCodec *codec = avcodec_find_encoder_by_name("libopus");
    if (!m_codec.allocate(codec))
        return false;
    AVCodecContext *context = m_codec.context.get();
    context->sample_fmt = AV_SAMPLE_FMT_S16;
    context->sample_rate = sampleRate;
    context->bit_rate = bitrate;
    // Timestamps count samples per channel, so each 20 ms frame moves them by 960 at 48000 Hz.
    context->time_base = AVRational{1, sampleRate};
    av_channel_layout_default(&context->ch_layout, channels);
    // Both are options of the codec itself and must be set before avcodec_open2, which reads them.
    av_opt_set(context->priv_data, "application", lowDelay ? "lowdelay" : "audio", 0);
    av_opt_set_double(context->priv_data, "frame_duration", frameMs, 0);
    if (avcodec_open2(context, codec, nullptr) < 0)
        return false;
    m_codec.frame->format = AV_SAMPLE_FMT_S16;
    m_codec.frame->sample_rate = sampleRate;
    // frame_size is known only once the codec is open.
    m_codec.frame->nb_samples = context->frame_size;
    return av_channel_layout_copy(&m_codec.frame->ch_layout, &context->ch_layout) == 0;
}

void vz8sample_encoder::onCaptured(const short *samples, int frames)
{
    if (frames <= 0)
        return;
    // The clock gets the running total, this block included, together with its arrival time,
    // before any frame is encoded, so that stamp() already knows of this block.
    m_capturedFrames += frames;
    m_clock.captured(m_capturedFrames, vz8media_tick());
    m_captured.insert(m_captured.end(), samples, samples + static_cast<std::size_t>(frames) * m_channels);
    std::size_t frameSamples = static_cast<std::size_t>(m_codec.context->frame_size) * m_channels;
    std::size_t used = 0;
    // With 48000 Hz stereo and blocks of 1024 frames, the first block brings 2048 samples; one
    // frame takes 1920 and 128 wait for the next block.
    while (m_captured.size() - used >= frameSamples) {
        encodeFrame(m_captured.data() + used);
        used += frameSamples;
    }
    // Erased once after the loop, so the remainder moves only one time.
    m_captured.erase(m_captured.begin(), m_captured.begin() + static_cast<std::ptrdiff_t>(used));
}

void vz8sample_encoder::encodeFrame(short *samples)
{
    std::size_t count = static_cast<std::size_t>(m_codec.context->frame_size) * m_channels;
    // Mixing changes the samples in place, so both the playback and the codec get the mixed sound.
    mixAdded(samples, count);
    loopBack(samples, count);
    m_codec.frame->data[0] = reinterpret_cast<uint8_t *>(samples);
    m_codec.frame->linesize[0] = static_cast<int>(count * sizeof(short));
    m_codec.frame->pts = m_nextPts;
    // Advances even if the codec refuses the frame, so later frames keep their place in time.
    m_nextPts += m_codec.context->frame_size;
    if (avcodec_send_frame(m_codec.context.get(), m_codec.frame.get()) < 0)
        return;
    // One frame may yield no packet or several, so the codec is drained until it has none left.
    // The data belongs to the packet and is gone after the unref, hence the callback comes first.
    while (avcodec_receive_packet(m_codec.context.get(), m_codec.packet.get()) == 0) {
        // The codec's look-ahead makes the first packet start slightly before 0.
        std::uint32_t timestamp = m_clock.stamp(m_codec.packet->pts);
        m_callback(m_codec.packet->data, static_cast<unsigned>(m_codec.packet->size), timestamp, m_user);
        av_packet_unref(m_codec.packet.get());
    }
}

void vz8sample_encoder::mixAdded(short *samples, std::size_t count)
{
    vz8mutex_lock lock(m_addedMutex);
    // Counts single samples, not frames. When less is waiting than a frame needs, the rest of the
    // microphone sound stays as it is.
    std::size_t mixed = std::min(count, m_added.size());
    for (std::size_t i = 0; i < mixed; ++i)
        samples[i] = saturate(samples[i] + m_added[i]);
    m_added.erase(m_added.begin(), m_added.begin() + static_cast<std::ptrdiff_t>(mixed));
}

void vz8sample_encoder::addPcm(const short *samples, int sampleCount, int channels, int sampleRate)
{
    if (!samples || sampleCount <= 0 || channels <= 0 || channels > 8 || sampleRate <= 0)
        return;
    vz8mutex_lock lock(m_addedMutex);
    // The resampler is kept while the input format stays the same, because it carries samples over
    // from one call to the next; a new one for each block would break the sound at the joins.
    if (!m_resampler || m_resamplerRate != sampleRate || m_resamplerChannels != channels) {
        AVChannelLayout inLayout{};
        AVChannelLayout outLayout{};
        av_channel_layout_default(&inLayout, channels);
        av_channel_layout_default(&outLayout, m_channels);
        SwrContext *context = nullptr;
        if (swr_alloc_set_opts2(&context, &outLayout, AV_SAMPLE_FMT_S16, m_sampleRate, &inLayout,
                                AV_SAMPLE_FMT_S16, sampleRate, 0, nullptr) < 0 || swr_init(context) < 0) {
            swr_free(&context);
            // Dropping the old resampler makes the next call try again instead of using one built
            // for another format.
            m_resampler.reset();
            return;
        }
        m_resampler.reset(context);
        m_resamplerRate = sampleRate;
        m_resamplerChannels = channels;
    }
    // This is an upper bound used to size the buffer; only the count that swr_convert returns is
    // real sound.
    int outFrames = swr_get_out_samples(m_resampler.get(), sampleCount);
    if (outFrames <= 0)
        return;
    std::vector<short> converted(static_cast<std::size_t>(outFrames) * m_channels);
    auto *out = reinterpret_cast<uint8_t *>(converted.data());
    const auto *in = reinterpret_cast<const uint8_t *>(samples);
    int made = swr_convert(m_resampler.get(), &out, outFrames, &in, sampleCount);
    if (made <= 0)
        return;
    // At 48000 Hz stereo the limit is 96000 samples; with 95000 waiting, 1000 more fit and the
    // tail is dropped. All these numbers are whole frames, so the channels never change places.
    std::size_t limit = static_cast<std::size_t>(m_sampleRate) * m_channels * addedLimitSeconds;
    std::size_t room = limit > m_added.size() ? limit - m_added.size() : 0;
    std::size_t taken = std::min(room, static_cast<std::size_t>(made) * m_channels);
    m_added.insert(m_added.end(), converted.begin(), converted.begin() + static_cast<std::ptrdiff_t>(taken));
}

int vz8sample_encoder::setLoop(bool on)
{
    vz8mutex_lock lock(m_loopMutex);
    if (!on) {
        // Each open device holds one start of the audio subsystem, so stop is called only when
        // there was a device; switching off twice does no harm.
        if (m_loopDevice != 0) {
            SDL_CloseAudioDevice(m_loopDevice);
            m_loopDevice = 0;
            sdl_subsystems::stop(SDL_INIT_AUDIO);
        }
        return 0;
    }
    if (m_loopDevice != 0)
        return 0;
    if (!sdl_subsystems::start(SDL_INIT_AUDIO))
        return -1;
    SDL_AudioSpec wanted{};
    wanted.freq = m_sampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = static_cast<Uint8>(m_channels);
    wanted.samples = 1024;
    // A null callback selects SDL's queue mode, which loopBack feeds, and allowing no changes
    // makes SDL convert to the hardware's format itself.
    m_loopDevice = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (m_loopDevice == 0) {
        sdl_subsystems::stop(SDL_INIT_AUDIO);
        return -1;
    }
    // SDL opens devices paused.
    SDL_PauseAudioDevice(m_loopDevice, 0);
    return 0;
}

void vz8sample_encoder::loopBack(const short *samples, std::size_t count)
{
    vz8mutex_lock lock(m_loopMutex);
    if (m_loopDevice == 0)
        return;
    // At 48000 Hz stereo this is 48 * 200 * 2 * 2 = 38400 bytes. Once that much is queued the
    // frame is left out, so playback cannot fall further and further behind.
    Uint32 limitBytes = static_cast<Uint32>(m_sampleRate / 1000 * loopQueueLimitMs * m_channels * sizeof(short));
    if (SDL_GetQueuedAudioSize(m_loopDevice) < limitBytes)
        SDL_QueueAudio(m_loopDevice, samples, static_cast<Uint32>(count * sizeof(short)));
}
