#pragma once

#include "encoded_frame.h"
#include "frame_slot.h"
#include "received_fec_packet.h"
#include "vz8mutex.h"
#include "vz8unwrapper.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

// Where assembled frames and stall changes go; called inside frame_assembler::feed on
// the feeding thread, with no lock of the assembler held.
class frame_sink
{
public:
    virtual ~frame_sink() = default;
    virtual void on_frame(const encoded_frame &frame) = 0;
    virtual void on_stall(bool stalled) = 0;
};

// The receiving core of one video stream, free of sockets, threads and clocks: the
// stream's own timestamps measure every wait. It repairs datagrams through the FEC
// receiver, files their payloads into frames, hands complete frames on in sequence
// order, restarts at the next complete key frame when the stream stalls, and lists the
// sequence numbers missing between the ones received for retransmission requests.
//
// feed() comes from one thread; nack_list() and stats() from any.
class frame_assembler
{
public:
    // Buffered frames spanning more than this (stream ms) mean the oldest is stuck.
    static constexpr std::int64_t stall_span_ms = 200;
    // A frame this much older (stream ms) than an arriving packet is given up.
    static constexpr std::int64_t abandon_age_ms = 500;
    // With no key frame to restart from, at most this many frames wait.
    static constexpr std::size_t resync_frame_limit = 60;
    // Payload bytes held in unfinished frames at most; the oldest frames go beyond it.
    static constexpr std::size_t held_bytes_limit = 8u << 20;
    // Longest list nack_list() builds; one more than a request may carry, so that a
    // list too long to send shows as such.
    static constexpr std::size_t nack_list_limit = 2001;

    struct counters
    {
        std::size_t frames_out = 0;       // handed to the sink
        std::size_t frames_dropped = 0;   // abandoned, skipped by a restart or over the bounds
        std::size_t fec_recovered = 0;    // media datagrams rebuilt from parity
        std::size_t resend_recovered = 0; // asked-for datagrams that came
        std::size_t late_dropped = 0;     // datagrams of frames already handed on
    };

    frame_assembler(int media_type, frame_sink &sink);

    // Takes one datagram of the stream (RTP header included).
    void feed(const std::uint8_t *datagram, unsigned length);

    // Sequence numbers missing between received ones, in sequence order.
    std::vector<std::uint16_t> nack_list();

    counters stats() const;

private:
    using frame_table = std::map<std::int64_t, frame_slot>; // by unwrapped timestamp

    static void on_fec_output(const vz8rtp_header *header, const unsigned char *payload,
                              unsigned length, void *user);
    static void on_parity(unsigned short first, unsigned count, void *user);
    void take_media(const vz8rtp_header &header, const std::uint8_t *payload, unsigned length);
    void add_to_frame(std::int64_t timestamp, std::int64_t sequence, bool marker,
                      const std::uint8_t *payload, unsigned length);
    void abandon_old(std::int64_t timestamp);
    void keep_within_bounds();
    void deliver_and_trim();
    void deliver();
    bool deliver_in_order();
    bool resync();
    void hand_over(frame_table::iterator frame);
    void drop_frame(frame_table::iterator frame);
    void drop_stale_frames();
    std::int64_t expected_sequence() const;
    void note_received(std::int64_t sequence);
    bool was_requested(std::int64_t sequence);
    void forget_received_through(std::int64_t sequence);

    frame_sink &m_sink;
    std::shared_ptr<received_fec_packet> m_fec;

    // Feeding thread only.
    vz8unwrapper<std::uint16_t> m_sequences;
    vz8unwrapper<std::uint32_t> m_timestamps;
    frame_table m_frames;
    std::set<std::int64_t> m_parityNumbers; // known parity numbers behind the last frame out
    std::size_t m_heldBytes = 0;
    std::int64_t m_lastTimestamp = 0;
    bool m_isStalled = false;

    std::int64_t m_lastSequence = 0; // last media number of the last frame out
    bool m_isWaitingFirst = true;     // until the first key frame went out

    mutable vz8mutex m_historyMutex; // guards m_received, m_requested, m_floor and m_hasFloor
    std::set<std::int64_t> m_received;  // numbers above the floor that arrived
    std::set<std::int64_t> m_requested; // numbers above the floor listed for a request
    std::int64_t m_floor = 0;           // nothing at or below it is asked for
    bool m_hasFloor = false;

    std::atomic<std::size_t> m_framesOut{0};
    std::atomic<std::size_t> m_framesDropped{0};
    std::atomic<std::size_t> m_lateDropped{0};
    std::atomic<std::size_t> m_fecRecovered{0};
    std::atomic<std::size_t> m_resendRecovered{0};
};
