/*
 * Plays queued Opus packets at the pace of an output device. decode() just appends to m_queue; the
 * decoding happens in fill(), which the sink calls for samples and which has decodeNext() turn
 * packets into m_decoded. m_queueMutex guards the queue, m_decodeMutex the codec and the decoded
 * samples, and where both are held m_decodeMutex is taken first. Volume, mute and played time are
 * atomics, so reading or setting them needs neither lock.
 */
#include "opus_player.h"

#include <algorithm>

namespace {

constexpr int outputRate = 48000;
constexpr int outputChannels = 2;
// A caller that stops reading our pending count cannot make us hold more than this;
// beyond it the oldest packet goes, so a live stream that ran ahead of the device
// catches up instead of lagging further.
constexpr std::size_t queueLimit = 500;

} // namespace

vz8sounddec *vz8sounddec::create(int device_index)
{
    auto *player = new opus_player();
    if (!player->open(device_index)) {
        delete player;
        return nullptr;
    }
    return player;
}

opus_player::~opus_player()
{
    // The sink stops before the codec objects go, because a running fill() still uses them. m_sink
    // is null when open() failed, and the free functions below accept null pointers.
    if (m_sink)
        m_sink->stop(); // returns once the pull has left
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    avcodec_free_context(&m_context);
}

bool opus_player::open(int deviceIndex)
{
    const AVCodec *codec = avcodec_find_decoder_by_name("libopus");
    if (!codec)
        codec = avcodec_find_decoder(AV_CODEC_ID_OPUS);
    m_context = codec ? avcodec_alloc_context3(codec) : nullptr;
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (!m_context || !m_frame || !m_packet)
        return false;
    m_context->sample_rate = outputRate;
    m_context->request_sample_fmt = AV_SAMPLE_FMT_S16;
    av_channel_layout_default(&m_context->ch_layout, outputChannels);
    // The requested format is only a wish to the codec, so the result is checked: decodeNext()
    // copies plane 0 as interleaved 16-bit values.
    if (avcodec_open2(m_context, codec, nullptr) < 0 || m_context->sample_fmt != AV_SAMPLE_FMT_S16)
        return false;
    std::unique_ptr<vz8sound_sink> sink = vz8sound_sink_make();
    if (!sink->start(deviceIndex, outputRate, outputChannels, [this](short *out, std::size_t count) { fill(out, count); }))
        return false;
    // Pulls may begin before this assignment, so fill() must not use m_sink.
    m_sink = std::move(sink);
    return true;
}

void opus_player::clear()
{
    {
        // The queue lock is released before the decode lock is taken. fill() takes them the other
        // way round, so holding both here could deadlock.
        vz8mutex_lock lock(m_queueMutex);
        m_queue.clear();
    }
    vz8mutex_lock lock(m_decodeMutex);
    m_decoded.clear();
    m_decodedRead = 0;
    // Resets what the codec remembers of the dropped packets. m_playedFrames stays, so played_ms()
    // keeps counting across a clear().
    avcodec_flush_buffers(m_context);
}

void opus_player::decode(std::shared_ptr<common_data_t> packet)
{
    if (!packet || !packet->data || packet->len == 0)
        return;
    vz8mutex_lock lock(m_queueMutex);
    if (m_queue.size() >= queueLimit)
        m_queue.pop_front();
    m_queue.push_back(std::move(packet));
}

int opus_player::pending()
{
    vz8mutex_lock lock(m_queueMutex);
    return static_cast<int>(m_queue.size());
}

void opus_player::pause(bool paused)
{
    m_sink->pause(paused);
}

int opus_player::set_volume(int percent)
{
    if (percent < 0 || percent > 100)
        return -1;
    m_volumePercent = percent;
    return percent;
}

int opus_player::set_mute(int muted)
{
    if (muted != 0 && muted != 1)
        return -1;
    m_muted = muted == 1;
    return muted;
}

// Output thread: plays silence where sound is missing. The decode lock is only ever
// held briefly by clear(), so the output never waits long.
void opus_player::fill(short *out, std::size_t count)
{
    vz8mutex_lock lock(m_decodeMutex);
    std::size_t written = 0;
    while (written < count) {
        // Leftover samples go out before a new packet is decoded. A 20 ms packet gives 1920
        // values; a pull of 2048 takes those and 128 of the next, leaving 1792 for the following
        // pull.
        if (m_decodedRead == m_decoded.size() && !decodeNext())
            break;
        std::size_t taken = std::min(count - written, m_decoded.size() - m_decodedRead);
        std::copy_n(m_decoded.begin() + static_cast<std::ptrdiff_t>(m_decodedRead), taken, out + written);
        m_decodedRead += taken;
        written += taken;
    }
    std::fill(out + written, out + count, short{0});
    int volume = m_muted ? 0 : m_volumePercent.load();
    if (volume != 100)
        for (std::size_t i = 0; i < written; ++i)
            out[i] = static_cast<short>(out[i] * volume / 100);
    // Counts what was decoded, not the silence added. Milliseconds come from the total, so the
    // fraction of a block (1024 frames are 21.33 ms) is not lost each time.
    m_playedFrames += written / outputChannels;
    m_playedMs = static_cast<unsigned>(m_playedFrames * 1000 / outputRate);
}

bool opus_player::decodeNext()
{
    m_decoded.clear();
    m_decodedRead = 0;
    for (;;) {
        std::shared_ptr<common_data_t> packet;
        {
            // Held just to take the packet, so decode() and pending() never wait for the codec.
            vz8mutex_lock lock(m_queueMutex);
            if (m_queue.empty())
                return false;
            packet = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // Allocates the padding that the decoder may read past the data, which the shared buffer
        // does not promise.
        if (av_new_packet(m_packet, static_cast<int>(packet->len)) < 0)
            continue;
        std::copy_n(packet->data.get(), packet->len, m_packet->data);
        int sent = avcodec_send_packet(m_context, m_packet);
        av_packet_unref(m_packet);
        if (sent < 0)
            continue; // a damaged packet costs its 20 ms, not the stream
        while (avcodec_receive_frame(m_context, m_frame) == 0) {
            const auto *samples = reinterpret_cast<const short *>(m_frame->data[0]);
            m_decoded.insert(m_decoded.end(), samples,
                             samples + static_cast<std::size_t>(m_frame->nb_samples) * outputChannels);
            av_frame_unref(m_frame);
        }
        if (!m_decoded.empty())
            return true;
    }
}
