#include "user_media_ctrl.h"

#include "media_recv.h"

#include "byte_order.h"

user_media_ctrl::user_media_ctrl(unsigned user_id, send_fn send,
                                 void (*callback)(int, const void *, void *), void *owner,
                                 unsigned own_user_id, std::shared_ptr<media_recv> receiver)
    : m_userId(user_id), m_send(std::move(send)), m_callback(callback), m_owner(owner),
      m_ownUserId(own_user_id), m_receiver(std::move(receiver))
{
}

bool user_media_ctrl::add_video(int type)
{
    if (type != 1 && type != 4 && type != 8)
        return false;
    return m_types.insert(type).second;
}

bool user_media_ctrl::remove_video(int type)
{
    return m_types.erase(type) != 0;
}

int user_media_ctrl::received_types() const
{
    int types = 0;
    for (int type : m_types)
        types |= type;
    return types;
}

std::vector<std::uint8_t> user_media_ctrl::nack_payload(unsigned remote_user_id, int media_type,
                                                        unsigned own_user_id,
                                                        const std::vector<std::uint16_t> &missing)
{
    if (missing.empty() || missing.size() > max_nack_numbers)
        return {};
    std::vector<std::uint8_t> payload(16 + 2 * missing.size());
    byte_order::put_be32(payload.data(), remote_user_id);
    byte_order::put_be32(payload.data() + 4, static_cast<std::uint32_t>(media_type));
    byte_order::put_be32(payload.data() + 8, static_cast<std::uint32_t>(missing.size()));
    byte_order::put_be32(payload.data() + 12, own_user_id);
    for (std::size_t i = 0; i < missing.size(); ++i)
        byte_order::put_be16(payload.data() + 16 + 2 * i, missing[i]);
    return payload;
}
