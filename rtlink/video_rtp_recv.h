#pragma once

#include "drop_oldest_queue.h"
#include "frame_assembler.h"
#include "lthread.h"
#include "media_packet.h"
#include "vz8semaphore.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class vz8video_decode;

// Receives one video stream of one remote member (camera 1, screen 4 or second camera 8):
// queues its datagrams, assembles frames on its own thread and hands them in order to
// its decoder; a stall and its end reach the link as stall events.
class video_rtp_recv : public lthread, private frame_sink
{
public:
    using callback_fn = void (*)(int kind, const void *data, void *user);

    // Longest datagram accepted; the sender never makes a longer one.
    static constexpr unsigned max_datagram_bytes = 1460;
    // Datagrams waiting for assembly at most; beyond it the oldest go first.
    static constexpr std::size_t default_queue_bound = 2048;

    // Without decoding, assembled frames are counted and dropped (measurements).
    enum class decoding { on, off };

    video_rtp_recv(callback_fn callback, void *user, unsigned user_id, int media_type,
                   decoding mode = decoding::on, std::size_t queue_bound = default_queue_bound);
    ~video_rtp_recv() override;

    // The consumer that media_recv calls with each datagram of the stream; `user` is the
    // receiver. Only queues the shared datagram, so dispatch never waits on assembly.
    static void on_packet(const media_packet_t &packet, void *user);
    void push_packet(const media_packet_t &packet);

    // The sequence numbers missing so far, in sequence order; the stream's media type in
    // `media_type`. Any thread.
    std::vector<std::uint16_t> nack_list(int *media_type);

    int media_type() const { return m_mediaType; }
    frame_assembler::counters stats() const { return m_assembler.stats(); }
    // Datagrams dropped because the queue was full.
    std::size_t dropped_count() const { return m_queue.dropped_count(); }

protected:
    void run() override;

private:
    void on_frame(const encoded_frame &frame) override;
    void on_stall(bool stalled) override;

    const callback_fn m_callback;
    void *const m_user;
    const unsigned m_userId;
    const int m_mediaType;
    std::unique_ptr<vz8video_decode> m_decoder; // null without decoding
    frame_assembler m_assembler;                // receive thread, nack_list() from any
    drop_oldest_queue<media_packet_t> m_queue;
    vz8semaphore m_work; // posted once per queued datagram and at destruction
    std::atomic<bool> m_isRunning{false};
};
