/*
 * Moves received datagrams off the delivering thread: on_packet() queues them, and an own thread
 * feeds them to the assembler, which reports back through on_frame() and on_stall(). Frames go on
 * to the decoder and stalls to the user's callback. The semaphore is posted once per queued
 * packet, and the thread takes at most one packet per wake-up.
 */
#include "video_rtp_recv.h"

#include "media_event.h"
#include "vz8video_decode.h"

namespace {

// How long the receive thread sleeps between looks at its running flag (ms).
constexpr unsigned idle_wait_ms = 100;

} // namespace

video_rtp_recv::video_rtp_recv(callback_fn callback, void *user, unsigned user_id, int media_type,
                               decoding mode, std::size_t queue_bound)
    : m_callback(callback), m_user(user), m_userId(user_id), m_mediaType(media_type),
      m_decoder(mode == decoding::on
                    ? std::make_unique<vz8video_decode>(callback, user, user_id, media_type)
                    : nullptr),
      m_assembler(media_type, *this), m_queue(queue_bound)
{
    // Set before start(), as run() ends as soon as it reads false.
    m_isRunning = true;
    if (start() != 0)
        m_isRunning = false;
}

video_rtp_recv::~video_rtp_recv()
{
    // The flag goes down before the post, so the woken thread leaves instead of taking another
    // packet.
    m_isRunning = false;
    m_work.post();
    quit();
}

void video_rtp_recv::on_packet(const media_packet_t &packet, void *user)
{
    static_cast<video_rtp_recv *>(user)->push_packet(packet);
}

void video_rtp_recv::push_packet(const media_packet_t &packet)
{
    // Rejects zero and negative lengths before the cast to unsigned, which would turn a negative
    // one into a huge value.
    if (packet.length <= 0 || static_cast<unsigned>(packet.length) > max_datagram_bytes)
        return;
    m_queue.push(packet);
    m_work.post();
}

std::vector<std::uint16_t> video_rtp_recv::nack_list(int *media_type)
{
    if (media_type)
        *media_type = m_mediaType;
    return m_assembler.nack_list();
}

void video_rtp_recv::run()
{
    while (m_isRunning) {
        // A timeout just leads back to the flag test; a wake-up during shutdown leaves the queue
        // untouched.
        if (m_work.wait(idle_wait_ms) != 0 || !m_isRunning)
            continue;
        // The queue may have nothing to give despite a post, so the result is tested before use.
        if (std::optional<media_packet_t> packet = m_queue.pop())
            m_assembler.feed(packet->bytes.get(), static_cast<unsigned>(packet->length));
    }
}

void video_rtp_recv::on_frame(const encoded_frame &frame)
{
    // Without decoding there is no decoder and frames end here, while assembly and the
    // missing-number list go on working.
    if (m_decoder)
        m_decoder->push(frame);
}

void video_rtp_recv::on_stall(bool stalled)
{
    // The event lives on this stack frame, so the callback must copy what it wants to keep.
    const stall_event event{m_userId, stalled ? 1 : 0};
    if (m_callback)
        m_callback(media_event_video_stall, &event, m_user);
}
