/*
 * Builds and parses single Ogg pages: a 27-byte header, up to 255 lacing values and the packet
 * bytes they measure. write() computes the CRC over the finished page with a zero CRC field and
 * then fills the field in; read() repeats that on a copy and sets the result only after all checks
 * have passed. Numbers are stored little-endian whatever the host's byte order.
 */
#include "ogg_page.h"

#include <array>
#include <cstring>

namespace ogg_page {

namespace {

constexpr std::size_t header_size = 27;

std::array<std::uint32_t, 256> make_table()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        // Entry i is what byte i leaves in the register after eight shifts. For i = 1 the bit
        // reaches the top after seven shifts and the eighth leaves the polynomial itself,
        // 0x04C11DB7.
        std::uint32_t r = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
        table[i] = r;
    }
    return table;
}

void put_le(std::uint8_t *at, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t get_le(const std::uint8_t *at, int bytes)
{
    std::uint64_t value = 0;
    // Starts at the last byte, the highest one: the bytes 02 01 give 0x0102.
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | at[i];
    return value;
}

} // namespace

std::uint32_t crc(const std::uint8_t *data, std::size_t size)
{
    static const std::array<std::uint32_t, 256> table = make_table();
    std::uint32_t r = 0;
    for (std::size_t i = 0; i < size; ++i)
        r = (r << 8) ^ table[((r >> 24) ^ data[i]) & 0xff];
    return r;
}

bool lacing(const std::vector<std::vector<std::uint8_t>> &packets, std::vector<std::uint8_t> &values)
{
    values.clear();
    for (const auto &packet : packets) {
        std::size_t left = packet.size();
        // A value below 255 ends a packet: 600 bytes give 255, 255, 90. A packet of exactly 255
        // bytes gives 255, 0, and an empty one a single 0.
        while (left >= 255) {
            values.push_back(255);
            left -= 255;
        }
        values.push_back(static_cast<std::uint8_t>(left));
    }
    return values.size() <= 255;
}

void write(std::vector<std::uint8_t> &out, std::uint8_t flags, std::uint64_t granule, std::uint32_t serial,
           std::uint32_t sequence, const std::vector<std::vector<std::uint8_t>> &packets)
{
    std::vector<std::uint8_t> values;
    // The packets must already fit one page, because the number of values is stored in a single
    // byte.
    lacing(packets, values);
    const std::size_t start = out.size();
    out.resize(start + header_size + values.size());
    std::uint8_t *h = out.data() + start;
    std::memcpy(h, "OggS", 4);
    h[4] = 0;
    h[5] = flags;
    put_le(h + 6, granule, 8);
    put_le(h + 14, serial, 4);
    put_le(h + 18, sequence, 4);
    put_le(h + 22, 0, 4);
    h[26] = static_cast<std::uint8_t>(values.size());
    // A page without lacing values (the end-of-stream page) has no bytes to copy, and
    // an empty vector's data() may be null, which memcpy must never be given.
    if (!values.empty())
        std::memcpy(h + header_size, values.data(), values.size());
    for (const auto &packet : packets)
        out.insert(out.end(), packet.begin(), packet.end());
    // The address is taken anew from `out`, since the inserts above may have moved the buffer and
    // left h dangling.
    put_le(out.data() + start + 22, crc(out.data() + start, out.size() - start), 4);
}

std::size_t read(const std::uint8_t *data, std::size_t size, page &out)
{
    // Each size is checked before the bytes it covers are read: first the header, then the lacing
    // values, then the body.
    if (size < header_size || std::memcmp(data, "OggS", 4) != 0 || data[4] != 0)
        return 0;
    const std::size_t segments = data[26];
    if (size < header_size + segments)
        return 0;
    std::size_t body = 0;
    // The lacing values add up to the body size: 255, 255, 90 mean 600 bytes, so the whole page
    // has 27 + 3 + 600 = 630.
    for (std::size_t i = 0; i < segments; ++i)
        body += data[header_size + i];
    const std::size_t whole = header_size + segments + body;
    if (size < whole)
        return 0;
    std::vector<std::uint8_t> copy(data, data + whole);
    put_le(copy.data() + 22, 0, 4);
    if (crc(copy.data(), whole) != get_le(data + 22, 4))
        return 0;
    out.flags = data[5];
    out.granule = get_le(data + 6, 8);
    out.serial = static_cast<std::uint32_t>(get_le(data + 14, 4));
    out.sequence = static_cast<std::uint32_t>(get_le(data + 18, 4));
    out.lacing.assign(data + header_size, data + header_size + segments);
    // Points into the caller's bytes, not into the copy, so `data` must outlive the page.
    out.body = data + header_size + segments;
    out.body_size = body;
    return whole;
}

} // namespace ogg_page
