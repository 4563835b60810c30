/*
 * Passes commands between threads through a locked deque: push() appends and wakes one waiter,
 * take() removes the oldest.
 */
#include "command_queue.h"

#include <algorithm>
#include <chrono>

void command_queue::push(player_cmd command)
{
    {
        vz8mutex_lock lock(m_commandsLock);
        m_commands.push_back(command);
    }
    m_pushed.notify_one();
}

bool command_queue::take(player_cmd &command, double seconds)
{
    std::unique_lock<vz8mutex> lock(m_commandsLock);
    // The predicate is tested before sleeping and after each wakeup, so a command already queued
    // returns at once; zero or negative seconds only polls.
    if (seconds > 0)
        m_pushed.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return !m_commands.empty(); });
    if (m_commands.empty())
        return false;
    command = m_commands.front();
    m_commands.pop_front();
    return true;
}

void command_queue::drop_stops()
{
    vz8mutex_lock lock(m_commandsLock);
    m_commands.erase(std::remove_if(m_commands.begin(), m_commands.end(),
                                    [](const player_cmd &c) { return c.code == player_cmd::stop; }),
                     m_commands.end());
}
