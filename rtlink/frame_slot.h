#pragma once

#include "encoded_frame.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

// One frame under assembly: the payloads of its media datagrams by sequence number
// (unwrapped onto a 64-bit line). Complete once its start code, its marker and every
// number between them are held.
class frame_slot
{
public:
    // The frame's kind as read from the NAL unit at its start.
    enum class frame_kind { key = 3, delta = 4 };

    // Holds one payload (RED byte removed); false when the number is held already.
    bool add_packet(std::int64_t sequence, bool marker, const std::uint8_t *payload, unsigned length);

    bool is_complete() const { return m_isComplete; }
    bool is_key() const { return m_kind == frame_kind::key; }
    std::int64_t first_sequence() const { return m_packets.begin()->first; }
    std::int64_t last_sequence() const { return m_packets.rbegin()->first; }
    // Payload bytes held.
    std::size_t total() const { return m_total; }
    std::size_t packet_count() const { return m_packets.size(); }

    // The payloads joined in sequence order.
    encoded_frame assemble(std::uint32_t timestamp) const;

private:
    void detect_start();
    void check_complete();

    std::map<std::int64_t, std::vector<std::uint8_t>> m_packets;
    bool m_isComplete = false;
    bool m_hasStart = false;
    bool m_hasMarker = false;
    frame_kind m_kind = frame_kind::delta;
    std::size_t m_total = 0;
};
