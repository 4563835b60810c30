/*
 * Implements the KCP protocol without a socket, clock or lock of its own: datagrams enter through
 * input(), leave through the output callback, and time comes from update(). Outgoing messages are
 * cut into segments in m_sendQueue, get a sequence number when the window lets them into
 * m_sendBuffer, and stay there until acknowledged. Arriving segments are sorted in m_receiveBuffer
 * and move in unbroken order to m_receiveQueue, from which recv() joins whole messages. The caller
 * must serialise all calls and keep calling update(), since resends and probes depend on it.
 */
#include "kcp_core.h"

#include "byte_order.h"

#include <algorithm>

namespace {

constexpr std::uint8_t cmd_push = 81;  // data segment
constexpr std::uint8_t cmd_ack = 82;   // acknowledgement of one segment
constexpr std::uint8_t cmd_wask = 83;  // window probe: tell me your window
constexpr std::uint8_t cmd_wins = 84;  // window size answer
constexpr std::int32_t rto_nodelay_min_ms = 30;
constexpr std::int32_t rto_max_ms = 60000;
constexpr std::uint32_t probe_first_wait_ms = 7000;
constexpr std::uint32_t probe_max_wait_ms = 120000;
constexpr std::uint32_t fast_resend_limit = 5;

// Wrap-safe signed distance a - b of two 32-bit counters.
std::int32_t diff(std::uint32_t a, std::uint32_t b)
{
    // The unsigned difference wraps first, so diff(2, 0xFFFFFFFE) is 4 and 2 counts as the later
    // number.
    return static_cast<std::int32_t>(a - b);
}

} // namespace

kcp_core::kcp_core(std::uint32_t conv, output_fn output)
    : m_conv(conv), m_output(std::move(output))
{
    m_out.reserve(m_mtu);
}

void kcp_core::set_nodelay(bool nodelay, std::uint32_t interval_ms, std::uint32_t fast_resend)
{
    m_nodelay = nodelay;
    m_minRtoMs = nodelay ? rto_nodelay_min_ms : 100;
    m_intervalMs = std::clamp<std::uint32_t>(interval_ms, 10, 5000);
    m_fastResend = fast_resend;
}

void kcp_core::set_window(std::uint32_t send_window, std::uint32_t receive_window)
{
    if (send_window > 0)
        m_sendWindow = send_window;
    // Raises smaller receive windows to 128; a 0 for either window keeps the current value.
    if (receive_window > 0)
        m_receiveWindow = std::max<std::uint32_t>(receive_window, 128);
}

int kcp_core::set_mtu(std::uint32_t mtu)
{
    if (mtu < 50 || mtu > 65000)
        return -1;
    m_mtu = mtu;
    // What is left for data in one datagram: the header takes 24 bytes, so an MTU of 1400 leaves
    // 1376.
    m_mss = mtu - header_bytes;
    m_out.reserve(m_mtu);
    return 0;
}

int kcp_core::send(const std::uint8_t *data, std::size_t size)
{
    std::size_t count = size <= m_mss ? 1 : (size + m_mss - 1) / m_mss;
    // Refuses before queuing anything, so no message is ever queued in part. An empty message
    // still takes one segment.
    if (count >= m_receiveWindow || count > 255)
        return -1;
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t part = std::min<std::size_t>(size, m_mss);
        segment seg;
        seg.data.assign(data, data + part);
        // Fragments count down to 0, which marks the last one. With an m_mss of 1376, 3000 bytes
        // become parts of 1376, 1376 and 248 with frg 2, 1 and 0.
        seg.frg = static_cast<std::uint8_t>(count - i - 1);
        m_sendQueue.push_back(std::move(seg));
        data += part;
        size -= part;
    }
    return 0;
}

int kcp_core::peek_size() const
{
    if (m_receiveQueue.empty())
        return -1;
    const segment &first = m_receiveQueue.front();
    if (first.frg == 0)
        return static_cast<int>(first.data.size());
    // The first fragment tells how many follow: frg 2 needs three segments in the queue before the
    // message is complete.
    if (m_receiveQueue.size() < std::size_t(first.frg) + 1)
        return -1;
    std::size_t total = 0;
    for (const segment &seg : m_receiveQueue) {
        total += seg.data.size();
        if (seg.frg == 0)
            break;
    }
    return static_cast<int>(total);
}

int kcp_core::recv(std::vector<std::uint8_t> &out)
{
    int size = peek_size();
    if (size < 0)
        return -1;
    bool was_full = m_receiveQueue.size() >= m_receiveWindow;
    out.clear();
    out.reserve(static_cast<std::size_t>(size));
    while (!m_receiveQueue.empty()) {
        segment seg = std::move(m_receiveQueue.front());
        m_receiveQueue.pop_front();
        out.insert(out.end(), seg.data.begin(), seg.data.end());
        if (seg.frg == 0)
            break;
    }
    // Taking the message freed room in the queue, so segments held back in the buffer by a full
    // queue can follow now.
    move_ready_segments();
    // Our window opened again: tell the peer at the next flush so it resumes.
    if (was_full && m_receiveQueue.size() < m_receiveWindow)
        m_askTell = true;
    return size;
}

void kcp_core::move_ready_segments()
{
    // Stops at the first gap or when the queue is full. If 5 is expected and the buffer holds 5, 6
    // and 8, then 5 and 6 move and 8 waits for 7.
    while (!m_receiveBuffer.empty() && m_receiveBuffer.front().sn == m_receiveNext
           && m_receiveQueue.size() < m_receiveWindow) {
        m_receiveQueue.push_back(std::move(m_receiveBuffer.front()));
        m_receiveBuffer.pop_front();
        ++m_receiveNext;
    }
}

// Smooths the round trip and its variation and derives the resend time-out from both. A first
// sample of 100 gives 100 and 50, so 100 + 4 * 50 = 300 ms; a following 60 gives 95 and 47, so 283
// ms, provided the interval is not larger than the variation term.
void kcp_core::update_rtt(std::int32_t rtt)
{
    if (m_srttMs == 0) {
        m_srttMs = rtt;
        m_rttVarMs = rtt / 2;
    } else {
        std::int32_t delta = std::abs(rtt - m_srttMs);
        m_rttVarMs = (3 * m_rttVarMs + delta) / 4;
        // Held at 1 or more because 0 means that no sample has been taken yet.
        m_srttMs = std::max((7 * m_srttMs + rtt) / 8, 1);
    }
    std::int32_t rto = m_srttMs + std::max<std::int32_t>(m_intervalMs, 4 * m_rttVarMs);
    m_rtoMs = std::clamp(rto, m_minRtoMs, rto_max_ms);
}

void kcp_core::shrink_send_buffer()
{
    // The oldest unacknowledged number, or the next one to be assigned when nothing is in flight.
    // It has to be refreshed after each removal, as the ack range checks and the send window start
    // from it.
    m_sendUna = m_sendBuffer.empty() ? m_sendNext : m_sendBuffer.front().sn;
}

void kcp_core::take_ack(std::uint32_t sn)
{
    // Ignores acks for numbers already settled or never sent.
    if (diff(sn, m_sendUna) < 0 || diff(sn, m_sendNext) >= 0)
        return;
    for (auto it = m_sendBuffer.begin(); it != m_sendBuffer.end(); ++it) {
        if (it->sn == sn) {
            m_sendBuffer.erase(it);
            return;
        }
        // The buffer is ordered by sn, so once past the number it cannot come later: it was
        // removed before.
        if (diff(sn, it->sn) < 0)
            return;
    }
}

// The peer has everything below una, which settles those segments even if their own acks were
// lost.
void kcp_core::take_una(std::uint32_t una)
{
    while (!m_sendBuffer.empty() && diff(una, m_sendBuffer.front().sn) > 0)
        m_sendBuffer.pop_front();
}

// Counts, for each segment older than sn and still in flight, that a later one got through. With 5
// and 6 unacknowledged, an ack for 8 adds one to both; transmit_due() resends early once the count
// is high enough.
void kcp_core::take_fast_ack(std::uint32_t sn)
{
    if (diff(sn, m_sendUna) < 0 || diff(sn, m_sendNext) >= 0)
        return;
    for (segment &seg : m_sendBuffer) {
        if (diff(sn, seg.sn) < 0)
            break;
        if (seg.sn != sn)
            ++seg.fast_ack;
    }
}

void kcp_core::take_data(segment &&seg)
{
    std::uint32_t sn = seg.sn;
    if (diff(sn, m_receiveNext + m_receiveWindow) >= 0 || diff(sn, m_receiveNext) < 0)
        return;
    auto it = m_receiveBuffer.end();
    // Searches from the back because segments mostly arrive in order, so the place is usually
    // found at once.
    while (it != m_receiveBuffer.begin()) {
        auto prev = std::prev(it);
        if (prev->sn == sn)
            return; // a repeat
        if (diff(sn, prev->sn) > 0)
            break;
        it = prev;
    }
    m_receiveBuffer.insert(it, std::move(seg));
    move_ready_segments();
}

// Handles every segment packed into one datagram. A negative result stops at the bad segment, but
// those before it have already taken effect.
int kcp_core::input(const std::uint8_t *data, std::size_t size)
{
    if (size < header_bytes)
        return -1;
    bool has_ack = false;
    std::uint32_t max_ack = 0;
    while (size >= header_bytes) {
        segment seg;
        seg.conv = byte_order::get_le32(data);
        // Also drops datagrams of another conversation before they can change any state.
        if (seg.conv != m_conv)
            return -1;
        seg.cmd = data[4];
        seg.frg = data[5];
        seg.wnd = byte_order::get_le16(data + 6);
        seg.ts = byte_order::get_le32(data + 8);
        seg.sn = byte_order::get_le32(data + 12);
        seg.una = byte_order::get_le32(data + 16);
        std::uint32_t length = byte_order::get_le32(data + 20);
        data += header_bytes;
        size -= header_bytes;
        // Checked before the data is touched, so a length beyond the datagram is never read.
        if (size < length)
            return -2;
        if (seg.cmd != cmd_push && seg.cmd != cmd_ack && seg.cmd != cmd_wask && seg.cmd != cmd_wins)
            return -3;
        m_remoteWindow = seg.wnd;
        take_una(seg.una);
        shrink_send_buffer();
        if (seg.cmd == cmd_ack) {
            // An ack echoes the timestamp of the segment it answers, so the difference to now is
            // the round trip; a timestamp ahead of our clock is skipped.
            if (diff(m_current, seg.ts) >= 0)
                update_rtt(diff(m_current, seg.ts));
            take_ack(seg.sn);
            shrink_send_buffer();
            if (!has_ack || diff(seg.sn, max_ack) > 0)
                max_ack = seg.sn;
            has_ack = true;
        } else if (seg.cmd == cmd_push) {
            if (diff(seg.sn, m_receiveNext + m_receiveWindow) < 0) {
                // Repeats are acknowledged as well, since the first ack may have been lost and the
                // peer would go on resending. A segment beyond the window gets no ack, so the peer
                // has to send it again.
                m_acks.push_back({seg.sn, seg.ts});
                if (diff(seg.sn, m_receiveNext) >= 0) {
                    seg.data.assign(data, data + length);
                    take_data(std::move(seg));
                }
            }
        } else if (seg.cmd == cmd_wask) {
            m_askTell = true;
        }
        data += length;
        size -= length;
    }
    // Done once per datagram with the highest ack, so several acks packed together count as a
    // single skip for the older segments.
    if (has_ack)
        take_fast_ack(max_ack);
    return 0;
}

std::uint16_t kcp_core::unused_window() const
{
    if (m_receiveQueue.size() >= m_receiveWindow)
        return 0;
    // Only segments waiting for recv() use up the window; out-of-order ones in the buffer do not.
    // The wire field has 16 bits, hence the cap.
    return static_cast<std::uint16_t>(std::min<std::size_t>(m_receiveWindow - m_receiveQueue.size(), 0xFFFF));
}

void kcp_core::encode_segment(const segment &seg, const std::uint8_t *data, std::size_t size)
{
    // Packs segments into one datagram until the next would exceed the MTU, then sends what has
    // gathered.
    if (m_out.size() + header_bytes + size > m_mtu)
        flush_output();
    std::uint8_t head[header_bytes];
    byte_order::put_le32(head, seg.conv);
    head[4] = seg.cmd;
    head[5] = seg.frg;
    byte_order::put_le16(head + 6, seg.wnd);
    byte_order::put_le32(head + 8, seg.ts);
    byte_order::put_le32(head + 12, seg.sn);
    byte_order::put_le32(head + 16, seg.una);
    byte_order::put_le32(head + 20, static_cast<std::uint32_t>(size));
    m_out.insert(m_out.end(), head, head + header_bytes);
    m_out.insert(m_out.end(), data, data + size);
}

void kcp_core::flush_output()
{
    if (m_out.empty())
        return;
    m_output(m_out.data(), m_out.size());
    m_out.clear();
}

void kcp_core::flush_acks(segment &seg)
{
    seg.cmd = cmd_ack;
    for (const ack_item &ack : m_acks) {
        seg.sn = ack.sn;
        seg.ts = ack.ts;
        encode_segment(seg, nullptr, 0);
    }
    m_acks.clear();
}

void kcp_core::flush_probes(segment &seg)
{
    // A peer with a closed window is asked for its window with a growing pause.
    if (m_remoteWindow == 0) {
        // The first pass only starts the timer. If the window stays closed, the first probe goes
        // out after 7000 ms, the next pauses are 10500 and 15750 ms, and so on up to 120000.
        if (m_probeWaitMs == 0) {
            m_probeWaitMs = probe_first_wait_ms;
            m_probeTs = m_current + m_probeWaitMs;
        } else if (diff(m_current, m_probeTs) >= 0) {
            m_probeWaitMs = std::min(m_probeWaitMs + m_probeWaitMs / 2, probe_max_wait_ms);
            m_probeTs = m_current + m_probeWaitMs;
            m_askSend = true;
        }
    } else {
        m_probeTs = 0;
        m_probeWaitMs = 0;
    }
    // The shared segment still carries the numbers of the last ack, which must not go out with a
    // probe.
    seg.sn = 0;
    seg.ts = 0;
    if (m_askSend) {
        seg.cmd = cmd_wask;
        encode_segment(seg, nullptr, 0);
    }
    if (m_askTell) {
        seg.cmd = cmd_wins;
        encode_segment(seg, nullptr, 0);
    }
    m_askSend = false;
    m_askTell = false;
}

// Decides whether a segment in flight goes out now and updates its timers.
bool kcp_core::transmit_due(segment &seg, std::uint32_t resend_after)
{
    if (seg.xmit == 0) {
        seg.rto = static_cast<std::uint32_t>(m_rtoMs);
        // Without nodelay the first wait is an eighth longer: a time-out of 200 ms becomes 225.
        seg.resend_ts = m_current + seg.rto + (m_nodelay ? 0 : seg.rto >> 3);
    } else if (diff(m_current, seg.resend_ts) >= 0) {
        // Backs off by half with nodelay, so 200 becomes 300 and then 450 ms; otherwise it at
        // least doubles.
        seg.rto += m_nodelay ? seg.rto / 2 : std::max<std::uint32_t>(seg.rto, m_rtoMs);
        seg.rto = std::min<std::uint32_t>(seg.rto, rto_max_ms); // a dead peer is noticed in minutes, not hours
        seg.resend_ts = m_current + seg.rto;
    } else if (seg.fast_ack >= resend_after && seg.xmit <= fast_resend_limit) {
        seg.fast_ack = 0;
        seg.resend_ts = m_current + seg.rto;
    } else {
        return false;
    }
    ++seg.xmit;
    return true;
}

void kcp_core::flush_data(std::uint32_t window)
{
    // Numbers are assigned only as the window allows: with m_sendUna at 10 and a window of 4,
    // segments 10 to 13 may be in flight. A peer window of 0 admits nothing new, but segments in
    // the buffer are still resent.
    while (!m_sendQueue.empty() && diff(m_sendNext, m_sendUna + window) < 0) {
        segment seg = std::move(m_sendQueue.front());
        m_sendQueue.pop_front();
        seg.conv = m_conv;
        seg.cmd = cmd_push;
        seg.sn = m_sendNext++;
        m_sendBuffer.push_back(std::move(seg));
    }
    // With fast resend off the threshold is set out of practical reach.
    std::uint32_t resend_after = m_fastResend > 0 ? m_fastResend : 0xFFFFFFFFu;
    for (segment &seg : m_sendBuffer) {
        if (!transmit_due(seg, resend_after))
            continue;
        // Refreshed on each transmission, so resent segments carry the current window and
        // acknowledge what has arrived since.
        seg.ts = m_current;
        seg.wnd = unused_window();
        seg.una = m_receiveNext;
        encode_segment(seg, seg.data.data(), seg.data.size());
        // One segment sent this often without an ack marks the whole link dead; the flag is only
        // raised here and the owner acts on it.
        if (seg.xmit >= m_deadLinkResends)
            m_dead = true;
    }
}

void kcp_core::flush()
{
    // Before the first update() there is no current time to stamp segments or set timers with.
    if (!m_updated)
        return;
    segment seg;
    seg.conv = m_conv;
    seg.wnd = unused_window();
    seg.una = m_receiveNext;
    // Acks and probes are encoded ahead of data, and the final flush_output() sends the partly
    // filled datagram that remains.
    flush_acks(seg);
    flush_probes(seg);
    flush_data(std::min(m_sendWindow, m_remoteWindow));
    flush_output();
}

void kcp_core::update(std::uint32_t now_ms)
{
    m_current = now_ms;
    if (!m_updated) {
        m_updated = true;
        m_flushTs = m_current;
    }
    std::int32_t slap = diff(m_current, m_flushTs);
    // A clock jump of ten seconds or more, either way, restarts the schedule and flushes at once.
    if (slap >= 10000 || slap < -10000) {
        m_flushTs = m_current;
        slap = 0;
    }
    if (slap >= 0) {
        m_flushTs += m_intervalMs;
        // After a late call the missed flushes are not made up: with an interval of 10, a flush
        // due at 100 and a call at 135, the next is due at 145.
        if (diff(m_current, m_flushTs) >= 0)
            m_flushTs = m_current + m_intervalMs;
        flush();
    }
}
