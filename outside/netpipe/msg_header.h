#pragma once

#include <cstddef>
#include <cstdint>

// The header record of one message of the signalling link, in host byte order. The
// KCP client writes it in front of the payload on the wire (see README.md).
struct msg_header
{
    std::uint16_t reserved;  // always 0
    std::uint16_t length;    // payload bytes behind the header
    std::uint32_t command;
};

namespace msg_frame {

constexpr std::size_t header_bytes = 8;

// Writes the header big-endian into the first 8 bytes of `out`.
void put_header(std::uint8_t *out, const msg_header &header);

// Reads the header from the first 8 bytes of `in` (the caller checked there are 8).
msg_header get_header(const std::uint8_t *in);

} // namespace msg_frame
