#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

// The KCP ARQ protocol engine: segments, acknowledgements, retransmission by time-out
// and by fast resend, flow window and window probes. No I/O and no clock inside: the
// owner feeds datagrams in with input(), passes the time to update() and gets the
// datagrams to send through the output function. Messages keep their boundaries.
// Not thread-safe: the owner serialises every call.
class kcp_core
{
public:
    using output_fn = std::function<void(const std::uint8_t *data, std::size_t size)>;

    static constexpr std::size_t header_bytes = 24;

    kcp_core(std::uint32_t conv, output_fn output);

    // Queues one message. 0 on success, -1 when it needs more fragments than the
    // receive window can ever hold.
    int send(const std::uint8_t *data, std::size_t size);

    // Takes the next whole message into `out`: its size, or -1 when none is complete.
    int recv(std::vector<std::uint8_t> &out);

    // Size of the next whole message, or -1 when none is complete.
    int peek_size() const;

    // Feeds one received datagram. 0 when it was taken; -1 too short or another
    // conversation, -2 a segment longer than the datagram, -3 an unknown command.
    int input(const std::uint8_t *data, std::size_t size);

    // Advances the protocol to `now_ms` (call every few ms; wraps like a 32-bit tick).
    void update(std::uint32_t now_ms);

    // Sends acknowledgements, window probes and due segments at once.
    void flush();

    // Segments sent or queued and not yet acknowledged.
    std::size_t waiting_segments() const { return m_sendBuffer.size() + m_sendQueue.size(); }

    // True once a segment went unacknowledged through `dead_link_resends` sends.
    bool dead() const { return m_dead; }

    // Turbo mode of the published protocol: no back-off doubling, 10 ms interval,
    // fast resend after `fast_resend` skipping acknowledgements.
    void set_nodelay(bool nodelay, std::uint32_t interval_ms, std::uint32_t fast_resend);
    void set_window(std::uint32_t send_window, std::uint32_t receive_window);
    // MTU of one datagram; 0 on success, -1 when too small for a header.
    int set_mtu(std::uint32_t mtu);
    void set_dead_link(std::uint32_t resends) { m_deadLinkResends = resends; }

    std::uint32_t conv() const { return m_conv; }

private:
    struct segment
    {
        std::uint32_t conv = 0;
        std::uint8_t cmd = 0;
        std::uint8_t frg = 0;
        std::uint16_t wnd = 0;
        std::uint32_t ts = 0;
        std::uint32_t sn = 0;
        std::uint32_t una = 0;
        std::uint32_t resend_ts = 0;
        std::uint32_t rto = 0;
        std::uint32_t fast_ack = 0;
        std::uint32_t xmit = 0;
        std::vector<std::uint8_t> data;
    };
    struct ack_item
    {
        std::uint32_t sn;
        std::uint32_t ts;
    };

    void encode_segment(const segment &seg, const std::uint8_t *data, std::size_t size);
    void flush_output();
    void flush_acks(segment &seg);
    void flush_probes(segment &seg);
    void flush_data(std::uint32_t window);
    bool transmit_due(segment &seg, std::uint32_t resend_after);
    void update_rtt(std::int32_t rtt);
    void shrink_send_buffer();
    void take_ack(std::uint32_t sn);
    void take_una(std::uint32_t una);
    void take_fast_ack(std::uint32_t sn);
    void take_data(segment &&seg);
    void move_ready_segments();
    std::uint16_t unused_window() const;

    const std::uint32_t m_conv;
    output_fn m_output;
    std::uint32_t m_mtu = 1400;
    std::uint32_t m_mss = 1400 - header_bytes;
    std::uint32_t m_sendUna = 0;
    std::uint32_t m_sendNext = 0;
    std::uint32_t m_receiveNext = 0;
    std::int32_t m_srttMs = 0;
    std::int32_t m_rttVarMs = 0;
    std::int32_t m_rtoMs = 200;
    std::int32_t m_minRtoMs = 100;
    std::uint32_t m_sendWindow = 32;
    std::uint32_t m_receiveWindow = 128;
    std::uint32_t m_remoteWindow = 128;
    std::uint32_t m_current = 0;
    std::uint32_t m_intervalMs = 100;
    std::uint32_t m_flushTs = 0;
    bool m_updated = false;
    std::uint32_t m_probeTs = 0;
    std::uint32_t m_probeWaitMs = 0;
    bool m_askSend = false;
    bool m_askTell = false;
    bool m_nodelay = false;
    std::uint32_t m_fastResend = 0;
    std::uint32_t m_deadLinkResends = 20;
    bool m_dead = false;
    std::deque<segment> m_sendQueue;
    std::deque<segment> m_sendBuffer;
    std::deque<segment> m_receiveQueue;
    std::deque<segment> m_receiveBuffer;
    std::vector<ack_item> m_acks;
    std::vector<std::uint8_t> m_out;
};
