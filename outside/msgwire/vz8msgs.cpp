/*
 * Public entry points: create checks its arguments and hands the caller a client whose worker is
 * running, and set_ticket forwards to the TicketBook.
 */
#include "vz8msgs.h"

#include "MsgClient.h"
#include "TicketBook.h"

#include <memory>
#include <new>

namespace vz8msg {

vz8msgs *vz8msgs::create(msg_observer *observer, unsigned int uiId, unsigned int roomId,
                         const char *host, unsigned short port)
{
    if (!observer || !host || !*host || port == 0)
        return nullptr;
    std::unique_ptr<MsgClient> client(new (std::nothrow) MsgClient(*observer, uiId, roomId, host, port));
    // If the worker does not start, the unique_ptr destroys the client.
    if (!client || !client->startWorker())
        return nullptr;
    return client.release();
}

void vz8msgs::set_ticket(unsigned int uiId, const char *ticket)
{
    TicketBook::set(uiId, ticket);
}

} // namespace vz8msg
