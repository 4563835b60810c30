#pragma once

#include <cstddef>
#include <cstdint>

// The one home of byte-order reads and writes for our wire and file formats: the
// network layer, the media toolkit's RTP and FEC, the MCU signalling and the lesson
// recording. Callers check the length before they read.
namespace byte_order {

inline void put_be16(std::uint8_t *out, std::uint16_t value)
{
    out[0] = static_cast<std::uint8_t>(value >> 8);
    out[1] = static_cast<std::uint8_t>(value);
}

inline void put_be32(std::uint8_t *out, std::uint32_t value)
{
    put_be16(out, static_cast<std::uint16_t>(value >> 16));
    put_be16(out + 2, static_cast<std::uint16_t>(value));
}

inline std::uint16_t get_be16(const std::uint8_t *in)
{
    return static_cast<std::uint16_t>((in[0] << 8) | in[1]);
}

inline std::uint32_t get_be32(const std::uint8_t *in)
{
    return (static_cast<std::uint32_t>(get_be16(in)) << 16) | get_be16(in + 2);
}

inline void put_le16(std::uint8_t *out, std::uint16_t value)
{
    out[0] = static_cast<std::uint8_t>(value);
    out[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void put_le32(std::uint8_t *out, std::uint32_t value)
{
    put_le16(out, static_cast<std::uint16_t>(value));
    put_le16(out + 2, static_cast<std::uint16_t>(value >> 16));
}

inline std::uint16_t get_le16(const std::uint8_t *in)
{
    return static_cast<std::uint16_t>(in[0] | (in[1] << 8));
}

inline std::uint32_t get_le32(const std::uint8_t *in)
{
    return get_le16(in) | (static_cast<std::uint32_t>(get_le16(in + 2)) << 16);
}

// Wrap-safe order of 32-bit sequence numbers and timestamps: true when a comes after b.
inline bool after32(std::uint32_t a, std::uint32_t b)
{
    return static_cast<std::int32_t>(a - b) > 0;
}

} // namespace byte_order
