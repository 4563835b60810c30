#include "user_media_ctrl.h"

#include "media_recv.h"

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
