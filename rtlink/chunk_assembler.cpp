/*
 * Gathers the chunks of each source in a buffer sized to the announced total. Each feed clears out
 * timed-out messages, checks the header's numbers, then opens an entry for offset 0 or continues
 * the one in progress. The chunk that fills the buffer moves it to the caller and ends the entry.
 */
#include "chunk_assembler.h"

#include "byte_order.h"

#include <cstring>

void chunk_assembler::drop_stale(std::uint32_t now_ms)
{
    for (auto it = m_messages.begin(); it != m_messages.end();) {
        // Unsigned subtraction gives the right age across a wrap of the clock: 0x100 - 0xFFFFFF00
        // is 512 ms.
        if (now_ms - it->second.last_chunk_ms > m_timeoutMs)
            it = m_messages.erase(it);
        else
            ++it;
    }
}

std::size_t chunk_assembler::pending_bytes() const
{
    std::size_t bytes = 0;
    for (const auto &entry : m_messages)
        bytes += entry.second.buffer.size();
    return bytes;
}

chunk_assembler::outcome chunk_assembler::feed(const std::uint8_t *payload, std::size_t size,
                                               std::uint32_t now_ms, std::uint32_t &source,
                                               std::vector<std::uint8_t> &message)
{
    drop_stale(now_ms);
    if (size < chunk_header_bytes)
        return outcome::dropped;
    source = byte_order::get_be32(payload);
    const std::uint32_t offset = byte_order::get_be32(payload + 4);
    const std::uint32_t total = byte_order::get_be32(payload + 8);
    const std::uint8_t *data = payload + chunk_header_bytes;
    const std::size_t length = size - chunk_header_bytes;
    const bool fits = total <= max_message_bytes && std::size_t(offset) + length <= total;

    msg_con_t *entry = nullptr;
    if (offset == 0) {
        if (!fits)
            return outcome::dropped;
        // A first chunk replaces whatever this source left unfinished.
        m_messages.erase(source);
        // Checked after the erase, so that the replaced message no longer counts. Each buffer has
        // its full size from the first chunk on, so the sum covers bytes still to come.
        if (pending_bytes() + total > max_pending_bytes)
            return outcome::dropped;
        entry = &m_messages[source];
        entry->buffer.assign(total, 0);
        entry->assembled = 0;
    } else {
        auto found = m_messages.find(source);
        if (found == m_messages.end())
            return outcome::dropped;
        entry = &found->second;
        if (!fits || entry->buffer.size() != total || entry->assembled + length > total) {
            m_messages.erase(found); // the stream of this message is broken: start over
            return outcome::dropped;
        }
    }
    // Chunks arrive in order over the link, so data goes behind what is assembled.
    if (length > 0)
        std::memcpy(entry->buffer.data() + entry->assembled, data, length);
    entry->assembled += length;
    entry->last_chunk_ms = now_ms;
    // A total of 2000 is incomplete after 1388 bytes and complete after 612 more; a total of 0
    // completes at once with an empty message.
    if (entry->assembled < total)
        return outcome::incomplete;
    message = std::move(entry->buffer);
    m_messages.erase(source);
    return outcome::complete;
}
