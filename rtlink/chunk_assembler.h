#pragma once

#include "msg_con_t.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

// Puts chunked in-room messages together again: at most one message in progress per
// source. A chunk payload is {source id, offset, total, data} (32-bit fields
// big-endian). Used by one thread only.
class chunk_assembler
{
public:
    static constexpr std::size_t chunk_header_bytes = 12;
    static constexpr std::size_t max_chunk_data = 1388;
    // Largest message taken; a bigger announced total is refused.
    static constexpr std::size_t max_message_bytes = 4u << 20;
    // All unfinished messages together; a first chunk beyond it is refused, so that many
    // sources announcing big messages at once cannot exhaust memory.
    static constexpr std::size_t max_pending_bytes = 32u << 20;

    enum class outcome { incomplete, complete, dropped };

    // Takes one chunk at time `now_ms`. On `complete`, `message` holds the whole data
    // and `source` its sender. Dropped: shorter than its header, a total over the cap,
    // data past the total, a continuation without a first chunk, or no room left.
    outcome feed(const std::uint8_t *payload, std::size_t size, std::uint32_t now_ms,
                 std::uint32_t &source, std::vector<std::uint8_t> &message);

    // Forgets every unfinished message.
    void clear() { m_messages.clear(); }

    std::size_t pending() const { return m_messages.size(); }

    // Unfinished messages quiet for longer than this are dropped (default 30000 ms).
    void set_timeout_ms(std::uint32_t ms) { m_timeoutMs = ms; }

private:
    void drop_stale(std::uint32_t now_ms);
    std::size_t pending_bytes() const;

    std::map<std::uint32_t, msg_con_t> m_messages;
    std::uint32_t m_timeoutMs = 30000;
};
