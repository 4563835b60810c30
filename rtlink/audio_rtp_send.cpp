/*
 * Builds each datagram in the single m_packet buffer: the constructor writes the header bytes that
 * stay fixed, and send overwrites the rest for each frame. A send lays down the current frame,
 * lets append_history fill the room behind it, and hands the buffer to the UDP client. Only then
 * does remember store the frame, so that a datagram never repeats its own frame.
 */
#include "audio_rtp_send.h"

#include "byte_order.h"
#include "udp_client.h"
#include "udp_socket.h"

#include <algorithm>

namespace {

// RTP version 2 in the top two bits, plus the extension bit 0x10.
constexpr std::uint8_t rtp_version_with_extension = 0x90;
constexpr std::uint8_t marker_bit = 0x80;
constexpr std::uint8_t payload_type_mask = 0x7F;

} // namespace

audio_rtp_send::audio_rtp_send(int payload_type, std::uint32_t ssrc, const char *host, unsigned short port)
    : m_client(std::make_unique<udp_client>())
{
    if (!host || m_client->open(host, port, nullptr) < 0)
        return;
    m_isReady = true;
    m_packet[0] = rtp_version_with_extension;
    m_packet[1] = static_cast<std::uint8_t>(payload_type & payload_type_mask);
    byte_order::put_be32(m_packet + 8, ssrc);
}

audio_rtp_send::~audio_rtp_send() = default;

int audio_rtp_send::send(const std::uint8_t *frame, std::size_t length, std::uint32_t timestamp)
{
    // The upper bound on length keeps the copy inside m_packet and the unsigned subtraction in
    // append_history from wrapping below zero.
    if (!m_isReady || !frame || length == 0 || length > max_frame_bytes)
        return -1;
    const std::uint16_t sequence = m_sequence++;
    m_packet[1] |= marker_bit;
    byte_order::put_be16(m_packet + 2, sequence);
    byte_order::put_be32(m_packet + 4, timestamp);
    byte_order::put_be16(m_packet + 12, static_cast<std::uint16_t>(length));
    std::copy_n(frame, length, m_packet + frame_offset);
    const std::size_t size = append_history(frame_offset + length);
    m_client->send(m_packet, size); // a lost send is what the redundancy is for
    remember(frame, length, sequence, timestamp);
    return 0;
}

// Writes the remembered frames behind the current one and returns the datagram's
// size. The newest frames have the first claim on the room left, since they repair
// the likeliest losses; those that fit go out oldest first.
std::size_t audio_rtp_send::append_history(std::size_t at)
{
    std::size_t first = m_history.size();
    // With a 600-byte frame, at is 614 and room 846: a newest remembered frame of 500 bytes takes
    // 508, and an older one of 400 needs 408 of the remaining 338, so first stops at 1.
    for (std::size_t room = max_datagram_bytes - at; first > 0; --first) {
        const std::size_t block = block_header_bytes + m_history[first - 1].bytes.size();
        if (block > room)
            break;
        room -= block;
    }
    for (std::size_t i = first; i < m_history.size(); ++i) {
        const his_rtp_data_t &entry = m_history[i];
        byte_order::put_be16(m_packet + at, static_cast<std::uint16_t>(entry.bytes.size()));
        byte_order::put_be16(m_packet + at + 2, entry.sequence_number);
        byte_order::put_be32(m_packet + at + 4, entry.timestamp);
        std::copy(entry.bytes.begin(), entry.bytes.end(), m_packet + at + block_header_bytes);
        at += block_header_bytes + entry.bytes.size();
    }
    return at;
}

void audio_rtp_send::remember(const std::uint8_t *frame, std::size_t length, std::uint16_t sequence_number,
                              std::uint32_t timestamp)
{
    // Stores a copy, since the caller's buffer need not outlive send.
    m_history.push_back({std::vector<std::uint8_t>(frame, frame + length), sequence_number, timestamp});
    while (m_history.size() > history_frames)
        m_history.pop_front();
}
