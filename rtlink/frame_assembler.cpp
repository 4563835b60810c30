#include "frame_assembler.h"

#include "byte_order.h"

namespace {

constexpr unsigned rtp_header_bytes = 12;
constexpr int fec_payload_type = 101;
// Bookkeeping counted against held_bytes_limit for every held packet besides its bytes.
constexpr std::size_t packet_overhead_bytes = 64;
// Known parity numbers kept at most; garbage cannot grow the set beyond it.
constexpr std::size_t parity_numbers_limit = 4096;

std::size_t held_bytes(const frame_slot &frame)
{
    return frame.total() + frame.packet_count() * packet_overhead_bytes;
}

} // namespace

frame_assembler::frame_assembler(int media_type, frame_sink &sink)
    : m_sink(sink),
      m_fec(received_fec_packet::create(static_cast<unsigned char>(media_type + 101), fec_payload_type,
                                        static_cast<unsigned char>(media_type), on_fec_output, this))
{
    m_fec->set_parity_callback(on_parity, this);
}

void frame_assembler::feed(const std::uint8_t *datagram, unsigned length)
{
    if (!datagram || length < rtp_header_bytes)
        return;
    const std::int64_t sequence = m_sequences.unwrap(byte_order::get_be16(datagram + 2));
    if (!m_isWaitingFirst && sequence < m_lastSequence) {
        ++m_lateDropped;
        return;
    }
    // A parity datagram can place the numbers the next frame was waiting behind.
    if (m_fec->feed(datagram, length) == received_fec_packet::feed_result::parity && !m_frames.empty())
        deliver_and_trim();
}

void frame_assembler::on_fec_output(const vz8rtp_header *header, const unsigned char *payload,
                                    unsigned length, void *user)
{
    static_cast<frame_assembler *>(user)->take_media(*header, payload, length);
}

// Parity numbers count as received, so that they are never asked for and never hold
// up the next frame.
void frame_assembler::on_parity(unsigned short first, unsigned count, void *user)
{
    auto *self = static_cast<frame_assembler *>(user);
    const std::int64_t start = self->m_sequences.unwrap(first);
    for (std::int64_t sequence = start; sequence < start + count; ++sequence) {
        self->note_received(sequence);
        if (self->m_isWaitingFirst || sequence > self->m_lastSequence)
            self->m_parityNumbers.insert(sequence);
    }
    while (self->m_parityNumbers.size() > parity_numbers_limit)
        self->m_parityNumbers.erase(self->m_parityNumbers.begin());
}

void frame_assembler::take_media(const vz8rtp_header &header, const std::uint8_t *payload,
                                 unsigned length)
{
    const std::int64_t timestamp = m_timestamps.unwrap(header.timestamp);
    const std::int64_t sequence = m_sequences.unwrap(header.sequence_number);
    if (header.recovered)
        ++m_fecRecovered;
    else if (was_requested(sequence))
        ++m_resendRecovered;
    if (!m_isWaitingFirst && timestamp <= m_lastTimestamp) {
        // A packet of a frame handed on or given up: it still moves the line forward.
        if (sequence > m_lastSequence)
            m_lastSequence = sequence;
        forget_received_through(m_lastSequence);
        ++m_lateDropped;
        return;
    }
    // The RED byte goes; the rest is the frame's chunk.
    const unsigned chunk_length = length ? length - 1 : 0;
    add_to_frame(timestamp, sequence, header.marker != 0, length ? payload + 1 : payload, chunk_length);
}

void frame_assembler::add_to_frame(std::int64_t timestamp, std::int64_t sequence, bool marker,
                                   const std::uint8_t *payload, unsigned length)
{
    abandon_old(timestamp);
    note_received(sequence);
    frame_slot &frame = m_frames[timestamp];
    if (frame.add_packet(sequence, marker, payload, length))
        m_heldBytes += length + packet_overhead_bytes;
    deliver_and_trim();
    keep_within_bounds();
}

void frame_assembler::deliver_and_trim()
{
    deliver();
    if (!m_isWaitingFirst)
        forget_received_through(m_lastSequence);
}

// One frame per packet is given up once it is far older than what arrives.
void frame_assembler::abandon_old(std::int64_t timestamp)
{
    if (m_frames.size() >= 2 && timestamp - m_frames.begin()->first > abandon_age_ms)
        drop_frame(m_frames.begin());
}

void frame_assembler::keep_within_bounds()
{
    while (m_heldBytes > held_bytes_limit && !m_frames.empty())
        drop_frame(m_frames.begin());
}

void frame_assembler::deliver()
{
    if (!m_isWaitingFirst) {
        if (deliver_in_order())
            return;
        if (m_frames.empty() || m_frames.rbegin()->first - m_frames.begin()->first <= stall_span_ms)
            return; // the oldest frame's packets may still come
        if (!m_isStalled) {
            m_isStalled = true;
            m_sink.on_stall(true);
        }
    }
    // Complete frames behind the key frame go out at once rather than with the next packet.
    if (resync())
        deliver_in_order();
}

bool frame_assembler::deliver_in_order()
{
    bool is_any_out = false;
    while (!m_frames.empty()) {
        const auto oldest = m_frames.begin();
        if (!oldest->second.is_complete() || oldest->second.first_sequence() != expected_sequence())
            break;
        hand_over(oldest);
        is_any_out = true;
        if (m_isStalled) {
            m_isStalled = false;
            m_sink.on_stall(false);
        }
    }
    return is_any_out;
}

// Restarts at the first complete key frame and drops whatever lies before it.
bool frame_assembler::resync()
{
    for (auto frame = m_frames.begin(); frame != m_frames.end(); ++frame) {
        if (frame->second.is_complete() && frame->second.is_key()) {
            hand_over(frame);
            drop_stale_frames();
            return true;
        }
    }
    if (m_frames.size() >= resync_frame_limit)
        drop_frame(m_frames.begin());
    return false;
}

void frame_assembler::hand_over(frame_table::iterator frame)
{
    m_lastSequence = frame->second.last_sequence();
    m_lastTimestamp = frame->first;
    const encoded_frame out = frame->second.assemble(static_cast<std::uint32_t>(frame->first));
    m_heldBytes -= held_bytes(frame->second);
    m_frames.erase(frame);
    m_isWaitingFirst = false;
    m_parityNumbers.erase(m_parityNumbers.begin(), m_parityNumbers.upper_bound(m_lastSequence));
    ++m_framesOut;
    m_sink.on_frame(out);
}

// A frame that never goes out: its numbers are no longer asked for.
void frame_assembler::drop_frame(frame_table::iterator frame)
{
    forget_received_through(frame->second.last_sequence());
    m_heldBytes -= held_bytes(frame->second);
    m_frames.erase(frame);
    ++m_framesDropped;
}

void frame_assembler::drop_stale_frames()
{
    while (!m_frames.empty() && m_frames.begin()->second.first_sequence() <= m_lastSequence)
        drop_frame(m_frames.begin());
}

// The next frame starts right after the last one out, past that frame's parity numbers.
std::int64_t frame_assembler::expected_sequence() const
{
    std::int64_t expected = m_lastSequence + 1;
    while (m_parityNumbers.count(expected))
        ++expected;
    return expected;
}

void frame_assembler::note_received(std::int64_t sequence)
{
    vz8mutex_lock lock(m_historyMutex);
    if (m_received.empty() || sequence > *m_received.begin())
        m_received.insert(sequence);
}

bool frame_assembler::was_requested(std::int64_t sequence)
{
    vz8mutex_lock lock(m_historyMutex);
    return m_requested.erase(sequence) != 0;
}

void frame_assembler::forget_received_through(std::int64_t sequence)
{
    vz8mutex_lock lock(m_historyMutex);
    m_received.erase(m_received.begin(), m_received.upper_bound(sequence));
    m_requested.erase(m_requested.begin(), m_requested.upper_bound(sequence));
    if (!m_hasFloor || sequence > m_floor)
        m_floor = sequence;
    m_hasFloor = true;
}

// Gaps between neighbouring received numbers. Numbers at or below the floor are done
// with (out, given up or late), so the floor is the left neighbour of the first one
// received above it.
std::vector<std::uint16_t> frame_assembler::nack_list()
{
    std::vector<std::uint16_t> missing;
    vz8mutex_lock lock(m_historyMutex);
    auto entry = m_received.begin();
    if (entry == m_received.end())
        return missing;
    std::int64_t previous = m_hasFloor ? m_floor : *entry++;
    for (; entry != m_received.end(); previous = *entry++) {
        for (std::int64_t gap = previous + 1; gap < *entry; ++gap) {
            missing.push_back(static_cast<std::uint16_t>(gap));
            m_requested.insert(gap);
            if (missing.size() >= nack_list_limit)
                return missing;
        }
    }
    return missing;
}

frame_assembler::counters frame_assembler::stats() const
{
    counters out;
    out.frames_out = m_framesOut;
    out.frames_dropped = m_framesDropped;
    out.fec_recovered = m_fecRecovered;
    out.resend_recovered = m_resendRecovered;
    out.late_dropped = m_lateDropped;
    return out;
}
