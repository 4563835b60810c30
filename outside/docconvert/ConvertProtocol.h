#pragma once

#include <cstddef>
#include <cstdint>

// Frame types, codes and limits of the conversion protocol (README.md). The connection,
// its frames and the codes it shares with the file server's protocol come from
// filecourier's link.
namespace docconvert {

namespace frame {
constexpr std::uint8_t job = 1;       // client: u32 uiId, u32 roomId, u64 size, document name
constexpr std::uint8_t ready = 3;     // server: send the document
constexpr std::uint8_t data = 4;      // document or page bytes, at most chunkBytes
constexpr std::uint8_t end = 5;       // the sender of the data frames is done
constexpr std::uint8_t error = 7;     // server: u32 code
constexpr std::uint8_t progress = 8;  // server: u32 current, u32 total
constexpr std::uint8_t page = 9;      // server: u32 current, u32 total, u64 size, page name
constexpr std::uint8_t complete = 10; // server: every page was sent
} // namespace frame

namespace code {
constexpr int ok = 0;
constexpr int unreachable = 2;
constexpr int refused = 3;          // also any server code that would mean something else
constexpr int localFile = 4;        // the document unreadable, a page not writable or not bare
constexpr int connectionLost = 5;
constexpr int protocolError = 6;
constexpr int unsupportedType = 7;  // from the server
constexpr int conversionFailed = 8; // from the server
constexpr int uploadFailed = 9;     // the caller's own code: never sent by the library
} // namespace code

constexpr std::size_t chunkBytes = 64 * 1024;
constexpr std::uint32_t maxPages = 10000;
constexpr std::uint64_t maxPageBytes = 256ull * 1024 * 1024;

} // namespace docconvert
