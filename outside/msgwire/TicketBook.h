#pragma once

#include <cstdint>
#include <string>

namespace vz8msg {

// The login tickets that joins carry, one per user, process-wide (vz8msgs::set_ticket).
// Any thread.
namespace TicketBook {

void set(std::uint32_t uiId, const char *ticket);
// The user's ticket now; empty when none was given.
std::string ticketOf(std::uint32_t uiId);

} // namespace TicketBook

} // namespace vz8msg
