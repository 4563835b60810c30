#pragma once

#include <cstddef>
#include <cstdint>

// Frame types, centre error codes and timing of the recording centre protocol (README.md).
namespace mediahub {

namespace frame {
constexpr std::uint8_t hello = 1;       // client: u32 room, u32 user
constexpr std::uint8_t welcome = 2;     // centre: empty
constexpr std::uint8_t liveStart = 3;   // client: u16 name length, stream name, stream key
constexpr std::uint8_t livePicture = 4; // client: one JPEG picture
constexpr std::uint8_t liveStop = 5;    // client: empty
constexpr std::uint8_t record = 6;      // client: u64 size, u16 fields, fields, file name
constexpr std::uint8_t data = 7;        // client: up to chunkBytes of the recording
constexpr std::uint8_t end = 8;         // client: the recording's data is complete
constexpr std::uint8_t stored = 9;      // centre: u32 id of the stored recording
constexpr std::uint8_t error = 10;      // centre: u32 code; the centre closes after it
constexpr std::uint8_t ping = 11;       // client: empty
constexpr std::uint8_t pong = 12;       // centre: empty
} // namespace frame

namespace centre_error {
constexpr std::uint32_t refused = 1;      // unknown room or user, or no right to record
constexpr std::uint32_t notStored = 2;    // the recording could not be stored
constexpr std::uint32_t malformed = 3;    // the centre could not read what we sent
} // namespace centre_error

constexpr std::size_t chunkBytes = 64 * 1024;
constexpr int connectTimeoutMs = 5000;
constexpr int welcomeTimeoutMs = 10000;
constexpr int keepAliveIdleMs = 10000; // a ping after this long without hearing from the centre
constexpr int silenceLimitMs = 30000;  // the centre answers pings, so silence means it is gone
constexpr std::size_t maxQueuedPictures = 4; // older pictures give way while the link is slow
constexpr int keptRecordings = 3;      // unstored recordings kept in the folder

} // namespace mediahub
