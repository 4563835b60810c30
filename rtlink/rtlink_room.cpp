// In-room data of rtlink: opaque bytes to one user or the whole room, chunked above
// 2000 bytes and put together again on the receiving side.
#include "rtlink_p.h"

#include "byte_order.h"
#include "mcu_wire.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr unsigned max_single_bytes = 2000; // longer data is chunked
using cmd = mcu_wire::mcu_command;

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

// {user id, data}; -1 (nothing sent) when longer than the link sends.
int rtlink::send_small(std::uint32_t command, unsigned user_id, const void *data, unsigned len)
{
    if (len > max_sent_payload - 4)
        return -1;
    std::uint8_t payload[max_sent_payload];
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

void rtlink::on_data_to_user(unsigned source_id, const char *data, unsigned len)
{
    send_small(cmd::data_echo, source_id, data, len); // echo before anything else
    m_callbacks->p2p_msg(source_id, data, len);
}

void rtlink::on_data_to_all(unsigned source_id, const char *data, unsigned len)
{
    m_callbacks->p2all_msg(source_id, data, len);
}

void rtlink::on_data_echo(unsigned id, const char *data, unsigned len)
{
    m_callbacks->p2p_msg_ack(id, data, len);
}

void rtlink::on_data_to_all_ack(unsigned id, const char *data, unsigned len)
{
    m_callbacks->p2all_msg_ack(id, data, len);
}

void rtlink::on_chunked_to_user(unsigned source_id, const char *data, unsigned len)
{
    send_fields(cmd::chunked_ack, {source_id}); // before the callback, as the sender expects
    m_callbacks->p2p_msg(source_id, data, len);
}

void rtlink::on_chunked_to_all(unsigned source_id, const char *data, unsigned len)
{
    m_callbacks->p2all_msg(source_id, data, len);
}

void rtlink::on_chunked_ack(unsigned id)
{
    m_callbacks->p2p_msg_ack(id, nullptr, 0);
}

void rtlink::on_chunked_all_ack(unsigned id)
{
    m_callbacks->p2all_msg_ack(id, nullptr, 0);
}
