#pragma once

// Sizes of the video datagrams that both FEC sides agree on: the sender
// (gen_fec_packet) writes them, the receiver (received_fec_packet) reads them. Layout in
// README.md.
namespace fec_wire {

// Largest datagram made or taken, header included.
constexpr unsigned max_datagram = 1460;
// The fixed RTP header: flags, payload type and marker, sequence number, timestamp, SSRC.
constexpr unsigned rtp_header_size = 12;
// Offset of the RED byte, which names the payload type of what follows.
constexpr unsigned red_byte = rtp_header_size;
// RTP header plus the RED byte.
constexpr unsigned red_header_size = rtp_header_size + 1;
// Repair header of a parity datagram, after the RED byte: u16 first sequence number,
// index k, parity count n, covered count, u16 XOR of the lengths, XOR of byte 1.
constexpr unsigned repair_header_size = 8;

} // namespace fec_wire
