#pragma once

#include <cstdint>

// Frame types and timing of the message server protocol (README.md).
namespace vz8msg::protocol {

constexpr std::uint8_t join = 1;     // client: u32 uiId, u32 roomId, u16 ticket length, ticket
constexpr std::uint8_t joined = 2;   // server: empty; the join is accepted
constexpr std::uint8_t send = 3;     // client: u16 receiver length, receiver, text
constexpr std::uint8_t deliver = 4;  // server: u32 sender, text
constexpr std::uint8_t taken = 5;    // server: empty; the oldest send not yet answered was taken

// The sender of a delivery that the server itself (the platform) sends.
constexpr std::uint32_t serverSender = 0;

// The text of a keep-alive; the server answers it with the same text.
constexpr const char *keepAliveText = "keepAlive";

constexpr int connectTimeoutMs = 5000;
constexpr int joinTimeoutMs = 5000;
// We send a keep-alive after this long without sending anything.
constexpr int keepAliveIdleMs = 15000;
// A connection that brought nothing for this long (three keep-alives) is dead.
constexpr int silenceLimitMs = 45000;
// Reconnection waits this long after the first failure and doubles up to the limit.
constexpr int firstRetryDelayMs = 500;
constexpr int maxRetryDelayMs = 8000;
// Sends queued while the connection is down, at most.
constexpr unsigned maxQueuedMessages = 1000;

} // namespace vz8msg::protocol
