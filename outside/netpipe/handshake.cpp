/*
 * Writes and recognises the fixed-size datagram that opens a conversation, with kind at offset 4
 * and conv at offset 8 behind the magic.
 */
#include "handshake.h"

#include "byte_order.h"

#include <cstring>

namespace handshake {

static const char magic[4] = {'N', 'P', 'H', 'S'};

void put(std::uint8_t *out, std::uint32_t kind, std::uint32_t conv)
{
    std::memcpy(out, magic, sizeof magic);
    byte_order::put_le32(out + 4, kind);
    byte_order::put_le32(out + 8, conv);
}

bool parse(const std::uint8_t *data, std::size_t size, std::uint32_t &kind, std::uint32_t &conv)
{
    // The size is compared first, so memcmp and the reads below stay inside data.
    if (size != bytes || std::memcmp(data, magic, sizeof magic) != 0)
        return false;
    kind = byte_order::get_le32(data + 4);
    conv = byte_order::get_le32(data + 8);
    return kind == hello || kind == welcome;
}

} // namespace handshake
