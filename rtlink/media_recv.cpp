#include "media_recv.h"

media_recv::media_recv(const char *mcu_address, unsigned short port, unsigned own_user_id)
    : m_mcuAddress(mcu_address ? mcu_address : ""), m_port(port), m_ownUserId(own_user_id)
{
}
