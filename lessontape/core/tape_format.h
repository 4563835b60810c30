#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Bytes of a lesson recording file. Every integer is big-endian.
namespace courseware {

constexpr std::size_t file_header_size = 9;
constexpr std::size_t video_header_size = 10;
constexpr std::size_t audio_header_size = 6;
constexpr std::size_t record_header_size = 9;

constexpr std::uint8_t flag_video = 0x01;
constexpr std::uint8_t flag_audio = 0x02;
constexpr std::uint8_t recorder_flags = flag_video | flag_audio;

constexpr std::uint8_t record_video = 1;
constexpr std::uint8_t record_audio = 2;

constexpr std::uint32_t video_bitrate = 4000;
constexpr std::uint8_t audio_channels = 2;
constexpr std::uint32_t audio_sample_rate = 48000;

// Whether timestamp a comes before b on the wrapping millisecond clock: the one
// comparison of timestamps used everywhere in the format.
bool ts_before(std::uint32_t a, std::uint32_t b);

// The file's duration in whole seconds: the span from the first to the last record
// rounded to the nearest second, across a wrap of the clock.
std::uint32_t tape_duration(std::uint32_t first_timestamp, std::uint32_t last_timestamp);

// Where the first record starts for a file with these flags.
std::size_t records_offset(std::uint8_t flags);

// Whether a file with these flags is replayed: it must carry video.
bool flags_replayable(std::uint8_t flags);

struct record_header
{
    std::uint8_t type = 0; // low 4 bits of the kind byte
    std::uint8_t sub = 0;  // high 4 bits: 1 for a video key frame
    std::uint32_t length = 0;
    std::uint32_t timestamp = 0;
};

// The head of the file: "VQMR", the flags byte and the duration in whole seconds.
struct file_header
{
    std::uint8_t flags = 0;
    std::uint32_t duration = 0;
};

std::array<std::uint8_t, file_header_size> encode_file_header(std::uint8_t flags, std::uint32_t duration);
// Reads file_header_size bytes; the magic is left to magic_matches().
file_header decode_file_header(const std::uint8_t *bytes);
std::array<std::uint8_t, video_header_size> encode_video_header(int frame_rate, int width, int height);
std::array<std::uint8_t, audio_header_size> encode_audio_header();
std::array<std::uint8_t, record_header_size> encode_record_header(const record_header &header);
record_header decode_record_header(const std::uint8_t *bytes);

// Whether the first four bytes are the file magic "VQMR".
bool magic_matches(const std::uint8_t *bytes);

} // namespace courseware
