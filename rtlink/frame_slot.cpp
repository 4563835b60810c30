#include "frame_slot.h"

#include <cstring>

namespace {

// NAL unit types that begin a frame a decoder can start from: IDR slice, sequence and
// picture parameter sets.
bool is_key_nal(std::uint8_t nal_header)
{
    const int type = nal_header & 0x1f;
    return type == 5 || type == 7 || type == 8;
}

} // namespace

bool frame_slot::add_packet(std::int64_t sequence, bool marker, const std::uint8_t *payload,
                            unsigned length)
{
    const auto inserted = m_packets.emplace(sequence, std::vector<std::uint8_t>(payload, payload + length));
    if (!inserted.second)
        return false;
    m_total += length;
    if (marker)
        m_hasMarker = true;
    if (!m_hasStart)
        detect_start();
    check_complete();
    return true;
}

// The frame starts where its first held payload begins with an Annex B start code; the
// NAL unit header behind it tells a key frame from a delta frame.
void frame_slot::detect_start()
{
    const std::vector<std::uint8_t> &first = m_packets.begin()->second;
    std::size_t header_at = 0;
    if (first.size() >= 4 && first[0] == 0 && first[1] == 0 && first[2] == 1)
        header_at = 3;
    else if (first.size() >= 5 && first[0] == 0 && first[1] == 0 && first[2] == 0 && first[3] == 1)
        header_at = 4;
    if (header_at == 0)
        return;
    m_hasStart = true;
    m_kind = is_key_nal(first[header_at]) ? frame_kind::key : frame_kind::delta;
}

void frame_slot::check_complete()
{
    if (m_isComplete || !m_hasStart || !m_hasMarker)
        return;
    const std::int64_t span = last_sequence() - first_sequence() + 1;
    m_isComplete = span == static_cast<std::int64_t>(m_packets.size());
}

encoded_frame frame_slot::assemble(std::uint32_t timestamp) const
{
    std::shared_ptr<std::uint8_t[]> bytes(new std::uint8_t[m_total ? m_total : 1]);
    std::size_t offset = 0;
    for (const auto &packet : m_packets) {
        if (!packet.second.empty())
            std::memcpy(bytes.get() + offset, packet.second.data(), packet.second.size());
        offset += packet.second.size();
    }
    return {std::move(bytes), static_cast<int>(m_total), timestamp, is_key()};
}
