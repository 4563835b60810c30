/*
 * Copies received bytes into a reference-counted buffer of their own; a zero or negative length
 * gives a packet of length 0.
 */
#include "media_packet.h"

#include <cstring>

media_packet_t make_media_packet(const std::uint8_t *data, int length)
{
    const std::size_t size = length > 0 ? static_cast<std::size_t>(length) : 0;
    std::shared_ptr<std::uint8_t[]> bytes(new std::uint8_t[size ? size : 1]);
    if (size)
        std::memcpy(bytes.get(), data, size);
    return {std::move(bytes), static_cast<int>(size)};
}
