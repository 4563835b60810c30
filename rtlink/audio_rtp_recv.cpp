#include "audio_rtp_recv.h"

#include "audio_datagram.h"
#include "vz8sounddec.h"

namespace {

// Longest datagram a sender makes; longer ones are not ours and are dropped whole.
constexpr int max_datagram_bytes = 1460;
// How long the thread waits for a datagram before it looks at its flag again.
constexpr unsigned idle_wait_ms = 100;

} // namespace

audio_rtp_recv::audio_rtp_recv(int speaker_index)
    : m_speakerIndex(speaker_index), m_decoder(vz8sounddec::create(speaker_index)),
      m_reorder([this](std::shared_ptr<common_data_t> frame) {
          m_decoder->decode(std::move(frame));
          ++m_playedFrames;
      })
{
    if (!m_decoder)
        return;
    m_isRunning = true;
    start();
}

audio_rtp_recv::~audio_rtp_recv()
{
    if (m_isRunning) {
        m_isRunning = false;
        m_work.post();
        quit();
    }
    m_queue.clear();
}

void audio_rtp_recv::on_packet(const media_packet_t &packet, void *user)
{
    static_cast<audio_rtp_recv *>(user)->push_packet(packet);
}

void audio_rtp_recv::push_packet(const media_packet_t &packet)
{
    if (!m_isRunning || !packet.bytes || packet.length > max_datagram_bytes)
        return;
    m_queue.push(packet);
    m_work.post();
}

int audio_rtp_recv::decoder_control(int operation, int value)
{
    if (!m_decoder)
        return -1;
    if (operation == control_volume)
        return m_decoder->set_volume(value);
    if (operation == control_mute)
        return m_decoder->set_mute(value);
    return -1;
}

void audio_rtp_recv::run()
{
    while (m_isRunning) {
        if (m_work.wait(idle_wait_ms) != 0)
            continue;
        if (!m_isRunning)
            break;
        if (std::optional<media_packet_t> packet = m_queue.pop())
            take_datagram(*packet);
    }
}

// The current frame first, then the repeated ones in datagram order (the older first).
void audio_rtp_recv::take_datagram(const media_packet_t &packet)
{
    const std::uint8_t *bytes = packet.bytes.get();
    for (const audio_frame_ref &frame : split_audio_datagram(bytes, packet.length))
        m_reorder.on_frame(frame.sequence, bytes + frame.offset, static_cast<std::size_t>(frame.length));
}
