// In-room data of rtlink: opaque bytes to one user or the whole room, chunked above
// 2000 bytes and put together again on the receiving side.
#include "rtlink_p.h"

#include "byte_order.h"
#include "mcu_wire.h"
#include "os/tick.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr unsigned max_single_bytes = 2000; // longer data is chunked
using cmd = mcu_wire::mcu_command;

const char *data_of(const std::uint8_t *payload)
{
    return reinterpret_cast<const char *>(payload + 4);
}

} // namespace

int rtlink::send_to_user(unsigned user_id, const void *data, unsigned len)
{
    return send_room_data(cmd::data_to_user, cmd::chunk_to_user, user_id, data, len);
}

int rtlink::send_to_all(const void *data, unsigned len)
{
    return send_room_data(cmd::data_to_all, cmd::chunk_to_all, m_userId, data, len);
}

int rtlink::send_room_data(std::uint32_t small_command, std::uint32_t chunk_command,
                           unsigned user_id, const void *data, unsigned len)
{
    if (!m_isJoined || (len > 0 && !data) || len > chunk_assembler::max_message_bytes)
        return -1;
    if (len <= max_single_bytes)
        return send_small(small_command, user_id, data, len);
    return send_chunked(chunk_command, user_id, data, len);
}

int rtlink::send_small(std::uint32_t command, unsigned user_id, const void *data, unsigned len)
{
    std::uint8_t payload[4 + max_single_bytes];
    byte_order::put_be32(payload, user_id);
    if (len > 0)
        std::memcpy(payload + 4, data, len);
    return send_command(command, payload, 4 + len);
}

// Chunks of one message go out back to back; the link keeps their order.
int rtlink::send_chunked(std::uint32_t command, unsigned user_id, const void *data, unsigned len)
{
    std::uint8_t chunk[chunk_assembler::chunk_header_bytes + chunk_assembler::max_chunk_data];
    byte_order::put_be32(chunk, user_id);
    byte_order::put_be32(chunk + 8, len);
    const std::uint8_t *bytes = static_cast<const std::uint8_t *>(data);
    for (unsigned offset = 0; offset < len;) {
        const unsigned n = std::min<unsigned>(len - offset, chunk_assembler::max_chunk_data);
        byte_order::put_be32(chunk + 4, offset);
        std::memcpy(chunk + chunk_assembler::chunk_header_bytes, bytes + offset, n);
        if (send_command(command, chunk, chunk_assembler::chunk_header_bytes + n) != 0)
            return -1;
        offset += n;
    }
    return 0;
}

void rtlink::on_data_to_user(const std::uint8_t *payload, unsigned length)
{
    if (length <= max_sent_payload)
        send_command(cmd::data_echo, payload, length); // echo before anything else
    m_callbacks->p2p_msg(byte_order::get_be32(payload), data_of(payload), length - 4);
}

void rtlink::on_data_to_all(const std::uint8_t *payload, unsigned length)
{
    m_callbacks->p2all_msg(byte_order::get_be32(payload), data_of(payload), length - 4);
}

void rtlink::on_data_echo(const std::uint8_t *payload, unsigned length)
{
    m_callbacks->p2p_msg_ack(byte_order::get_be32(payload), data_of(payload), length - 4);
}

void rtlink::on_data_to_all_ack(const std::uint8_t *payload, unsigned length)
{
    m_callbacks->p2all_msg_ack(byte_order::get_be32(payload), data_of(payload), length - 4);
}

// Feeds one chunk to its table; true when it completed a message.
static bool completes(chunk_assembler &assembler, const std::uint8_t *payload, unsigned length,
                      std::uint32_t &source, std::vector<std::uint8_t> &message)
{
    return assembler.feed(payload, length, os::tickMs(), source, message)
        == chunk_assembler::outcome::complete;
}

void rtlink::on_chunk_to_user(const std::uint8_t *payload, unsigned length)
{
    std::uint32_t source = 0;
    std::vector<std::uint8_t> message;
    if (!completes(m_chunksToUser, payload, length, source, message))
        return;
    send_command(cmd::chunked_ack, payload, 4); // before the callback, as the sender expects
    m_callbacks->p2p_msg(source, reinterpret_cast<const char *>(message.data()),
                         static_cast<unsigned>(message.size()));
}

void rtlink::on_chunk_to_all(const std::uint8_t *payload, unsigned length)
{
    std::uint32_t source = 0;
    std::vector<std::uint8_t> message;
    if (completes(m_chunksToAll, payload, length, source, message))
        m_callbacks->p2all_msg(source, reinterpret_cast<const char *>(message.data()),
                               static_cast<unsigned>(message.size()));
}

void rtlink::on_chunked_ack(const std::uint8_t *payload, unsigned length)
{
    m_callbacks->p2p_msg_ack(byte_order::get_be32(payload), nullptr, 0);
}

void rtlink::on_chunked_all_ack(const std::uint8_t *payload, unsigned length)
{
    m_callbacks->p2all_msg_ack(byte_order::get_be32(payload), nullptr, 0);
}
