#pragma once

#include <cstddef>
#include <cstdint>

// The datagram that opens a KCP conversation before any segment flows: 12 bytes,
// "NPHS", kind (1 hello from the client, 2 welcome from the server) and the
// conversation id, both little-endian like the KCP segments. A KCP segment is never
// this short, so the two cannot be confused.
namespace handshake {

constexpr std::size_t bytes = 12;
constexpr std::uint32_t hello = 1;
constexpr std::uint32_t welcome = 2;

void put(std::uint8_t *out, std::uint32_t kind, std::uint32_t conv);

// True when `data` is a handshake datagram; fills kind and conv.
bool parse(const std::uint8_t *data, std::size_t size, std::uint32_t &kind, std::uint32_t &conv);

} // namespace handshake
