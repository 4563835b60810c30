#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Ogg pages (RFC 3533): the framing of the voice file.
namespace ogg_page {

constexpr std::uint8_t flag_continued = 0x01;
constexpr std::uint8_t flag_first = 0x02;
constexpr std::uint8_t flag_last = 0x04;

// The page CRC: polynomial 0x04C11DB7, no reflection, initial value and final xor 0.
std::uint32_t crc(const std::uint8_t *data, std::size_t size);

// One whole page holding `packets` (each ended on this page), appended to `out`.
void write(std::vector<std::uint8_t> &out, std::uint8_t flags, std::uint64_t granule, std::uint32_t serial,
           std::uint32_t sequence, const std::vector<std::vector<std::uint8_t>> &packets);

// Lacing values of `packets`; false when they do not fit the 255 of one page.
bool lacing(const std::vector<std::vector<std::uint8_t>> &packets, std::vector<std::uint8_t> &values);

struct page
{
    std::uint8_t flags = 0;
    std::uint64_t granule = 0;
    std::uint32_t serial = 0;
    std::uint32_t sequence = 0;
    std::vector<std::uint8_t> lacing;
    const std::uint8_t *body = nullptr;
    std::size_t body_size = 0;
};

// Reads the page at `data`; its whole size, or 0 when the bytes are no whole page with a
// good CRC.
std::size_t read(const std::uint8_t *data, std::size_t size, page &out);

} // namespace ogg_page
