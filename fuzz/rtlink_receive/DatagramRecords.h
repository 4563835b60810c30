#pragma once

#include <cstddef>
#include <cstdint>

// Splits a fuzz input into datagrams: each record is a two-byte big-endian length
// (taken modulo 1537, so lengths just past the largest datagram occur too) followed by
// that many bytes; the last record takes what is left. Calls take(bytes, length) once
// per record.
template <typename Take>
void for_each_record(const std::uint8_t *data, std::size_t size, Take take)
{
    std::size_t at = 0;
    while (size - at >= 2) {
        std::size_t length = ((static_cast<std::size_t>(data[at]) << 8) | data[at + 1]) % 1537;
        at += 2;
        if (length > size - at)
            length = size - at;
        take(data + at, static_cast<unsigned>(length));
        at += length;
    }
}
