/*
 * Keeps one ticket per user id in a process-wide map, which set and ticketOf touch only while
 * holding the same mutex.
 */
#include "TicketBook.h"

#include <map>
#include <mutex>

namespace vz8msg::TicketBook {

namespace {

std::mutex &bookMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<std::uint32_t, std::string> &book()
{
    static std::map<std::uint32_t, std::string> tickets; // guarded by bookMutex()
    return tickets;
}

} // namespace

void set(std::uint32_t uiId, const char *ticket)
{
    std::lock_guard<std::mutex> lock(bookMutex());
    if (!ticket || !*ticket)
        book().erase(uiId);
    else
        book()[uiId] = ticket;
}

std::string ticketOf(std::uint32_t uiId)
{
    std::lock_guard<std::mutex> lock(bookMutex());
    const auto found = book().find(uiId);
    // Returns a copy, so the caller's string stays valid when another thread replaces or erases
    // the entry.
    return found == book().end() ? std::string() : found->second;
}

} // namespace vz8msg::TicketBook
