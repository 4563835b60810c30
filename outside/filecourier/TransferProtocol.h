#pragma once

#include <cstdint>

// Frame types, report codes and timing of the file server protocol (README.md).
namespace filecourier {

namespace frame {
constexpr std::uint8_t put = 1;   // client: u32 owner, u32 dest, u64 size, name
constexpr std::uint8_t get = 2;   // client: u32 user, u32 dest, u32 owner, name
constexpr std::uint8_t ready = 3; // server: upload empty; download u64 size
constexpr std::uint8_t data = 4;  // file bytes, at most chunkBytes
constexpr std::uint8_t end = 5;   // the sender of the data frames is done
constexpr std::uint8_t done = 6;  // server: the upload is stored
constexpr std::uint8_t error = 7; // server: u32 code
} // namespace frame

namespace code {
constexpr int stopped = -1;       // the owner deleted the transfer: no report
constexpr int ok = 0;
constexpr int finished = 1;       // the end of a finished transfer; never a failure
constexpr int connectFailed = 2;
constexpr int refused = 3;        // the server refused (unknown file, store failed)
constexpr int localFile = 4;      // the local file could not be read or written
constexpr int connectionLost = 5; // closed, or silent for silenceLimitMs
constexpr int protocolError = 6;
} // namespace code

constexpr std::size_t chunkBytes = 64 * 1024;
// No file of the platform (a chat picture or voice, a board or document page) comes near
// this: a download that announces more is refused as a protocol error before anything
// is written.
constexpr std::uint64_t maxFileBytes = std::uint64_t(1) << 30;
constexpr int connectTimeoutMs = 5000;
constexpr int silenceLimitMs = 30000;

} // namespace filecourier
