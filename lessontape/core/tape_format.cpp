/*
 * Converts the headers of a recording file between structs and big-endian bytes, and holds the
 * arithmetic on its wrapping millisecond timestamps. The functions keep no state and do no I/O.
 * The decoders read fixed offsets without a length check, so the caller must supply a whole
 * header.
 */
#include "tape_format.h"

#include "byte_order.h"

namespace courseware {

namespace {
constexpr std::uint8_t magic[4] = {'V', 'Q', 'M', 'R'};
constexpr std::uint32_t half_range = 0x80000000u;
// Adding half a second before the whole-second division rounds to the nearest second.
constexpr std::uint32_t rounding_ms = 500;
} // namespace

using byte_order::get_be32;
using byte_order::put_be16;
using byte_order::put_be32;

bool ts_before(std::uint32_t a, std::uint32_t b)
{
    // Unsigned subtraction carries the order across a wrap: from 0xFFFFFFF0 to 0x10 is 0x20, so
    // the first comes before. Timestamps exactly half the range apart are not before each other
    // either way.
    return a != b && static_cast<std::uint32_t>(b - a) < half_range;
}

std::uint32_t tape_duration(std::uint32_t first_timestamp, std::uint32_t last_timestamp)
{
    // A span of 1499 ms gives 1 and 1500 ms gives 2.
    return (last_timestamp - first_timestamp + rounding_ms) / 1000u;
}

std::size_t records_offset(std::uint8_t flags)
{
    // With both flags set the records start at 9 + 10 + 6 = 25.
    return file_header_size + ((flags & flag_video) ? video_header_size : 0)
         + ((flags & flag_audio) ? audio_header_size : 0);
}

bool flags_replayable(std::uint8_t flags)
{
    return flags != 0 && flags != flag_audio;
}

std::array<std::uint8_t, file_header_size> encode_file_header(std::uint8_t flags, std::uint32_t duration)
{
    std::array<std::uint8_t, file_header_size> bytes{magic[0], magic[1], magic[2], magic[3], flags};
    put_be32(bytes.data() + 5, duration);
    return bytes;
}

file_header decode_file_header(const std::uint8_t *bytes)
{
    file_header header;
    header.flags = bytes[4];
    header.duration = get_be32(bytes + 5);
    return header;
}

std::array<std::uint8_t, video_header_size> encode_video_header(int frame_rate, int width, int height)
{
    // The casts keep only the low bits, so the rate must fit 8 bits and each dimension 16.
    std::array<std::uint8_t, video_header_size> bytes{1, static_cast<std::uint8_t>(frame_rate)};
    put_be16(bytes.data() + 2, static_cast<std::uint16_t>(width));
    put_be16(bytes.data() + 4, static_cast<std::uint16_t>(height));
    put_be32(bytes.data() + 6, video_bitrate);
    return bytes;
}

std::array<std::uint8_t, audio_header_size> encode_audio_header()
{
    std::array<std::uint8_t, audio_header_size> bytes{1, audio_channels};
    put_be32(bytes.data() + 2, audio_sample_rate);
    return bytes;
}

std::array<std::uint8_t, record_header_size> encode_record_header(const record_header &header)
{
    // Kind and sub share one byte: a video key frame, type 1 and sub 1, becomes 0x11.
    std::array<std::uint8_t, record_header_size> bytes{
        static_cast<std::uint8_t>((header.sub << 4) | (header.type & 0x0F))};
    put_be32(bytes.data() + 1, header.length);
    put_be32(bytes.data() + 5, header.timestamp);
    return bytes;
}

record_header decode_record_header(const std::uint8_t *bytes)
{
    record_header header;
    header.type = bytes[0] & 0x0F;
    header.sub = bytes[0] >> 4;
    header.length = get_be32(bytes + 1);
    header.timestamp = get_be32(bytes + 5);
    return header;
}

bool magic_matches(const std::uint8_t *bytes)
{
    return bytes[0] == magic[0] && bytes[1] == magic[1] && bytes[2] == magic[2] && bytes[3] == magic[3];
}

} // namespace courseware
