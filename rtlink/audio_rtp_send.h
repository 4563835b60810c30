#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class udp_client;

// One frame sent earlier, repeated in the datagrams of the next two frames.
struct his_rtp_data_t
{
    std::vector<std::uint8_t> bytes;
    std::uint16_t sequence_number = 0;
    std::uint32_t timestamp = 0;
};

// Sends sound frames to the MCU's media port, one RTP datagram each: header, 16-bit
// frame length, the frame, then the two frames sent before it as redundant blocks
// {length, sequence number, timestamp, bytes}, the older first; all big-endian. The
// receiver rebuilds a lost frame from either of the next two datagrams. Not
// thread-safe: the owner serialises the calls.
class audio_rtp_send
{
public:
    // Datagrams never exceed this many bytes; the receivers drop longer ones.
    static constexpr std::size_t max_datagram_bytes = 1460;
    static constexpr std::size_t frame_offset = 14;
    static constexpr std::size_t block_header_bytes = 8;
    // Longest frame that still fits a datagram on its own.
    static constexpr std::size_t max_frame_bytes = max_datagram_bytes - frame_offset;
    static constexpr std::size_t history_frames = 2;

    audio_rtp_send(int payload_type, std::uint32_t ssrc, const char *host, unsigned short port);
    ~audio_rtp_send();

    // False when the UDP client could not connect; nothing is sent then.
    bool ready() const { return m_isReady; }

    // Sends one frame under the next sequence number: 0, or -1 when not ready or
    // when the frame is empty or longer than max_frame_bytes (it is dropped and uses
    // no sequence number). Redundant blocks that would push the datagram past
    // max_datagram_bytes are left out, the oldest first.
    int send(const std::uint8_t *frame, std::size_t length, std::uint32_t timestamp);

private:
    std::size_t append_history(std::size_t at);
    void remember(const std::uint8_t *frame, std::size_t length, std::uint16_t sequence_number,
                  std::uint32_t timestamp);

    std::unique_ptr<udp_client> m_client;
    bool m_isReady = false;
    std::uint16_t m_sequence = 0;
    std::uint8_t m_packet[max_datagram_bytes] = {};
    std::deque<his_rtp_data_t> m_history; // oldest first, at most history_frames
};
