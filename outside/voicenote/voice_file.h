#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The voice file: Opus in Ogg (RFC 7845), mono, 48 kHz, one 20 ms packet after another.
namespace voice_file {

constexpr unsigned packet_ms = 20;
constexpr std::uint32_t sample_rate = 48000;
constexpr std::uint16_t pre_skip = 312;             // the encoder's look-ahead at 48 kHz
constexpr std::size_t max_file_bytes = 32u << 20;   // far beyond 300 s of speech
constexpr std::size_t max_packet_bytes = 1275 * 3;  // the most one Opus packet may hold

using packet = std::vector<std::uint8_t>;

// The identification header (channel count 1) and the comment header.
packet head();
packet tags();

// Length of one Opus packet in tenths of a millisecond from its TOC byte; 0 when
// the packet is malformed.
unsigned packet_tenths_ms(const std::uint8_t *data, std::size_t size);

// The sound packets of a whole voice file; false for anything else: no Ogg, a bad
// page, a stream that is not mono 48 kHz Opus, a packet other than 20 ms, no last page.
bool parse(const std::uint8_t *data, std::size_t size, std::vector<packet> &packets);

// parse() over the file at a UTF-8 path.
bool load(const char *path, std::vector<packet> &packets);

} // namespace voice_file
