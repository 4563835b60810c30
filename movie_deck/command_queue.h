#pragma once

#include "vz8mutex.h"

#include <condition_variable>
#include <deque>

// A command for the player thread. Codes outside the enum are taken and ignored.
struct player_cmd
{
    enum code_t { pause_toggle = 0, seek = 1, stop = 2, refresh = 3 };
    int code = pause_toggle;
    int argument = 0; // seek: percent of the length
};

// Commands from the caller's thread (and the end of playback) to the player thread,
// taken strictly in order. Any thread.
class command_queue
{
public:
    void push(player_cmd command);
    // Waits at most `seconds` for a command: true with it taken, false when none came.
    bool take(player_cmd &command, double seconds);
    // Drops the queued stop commands: left over once the player thread has ended.
    void drop_stops();

private:
    vz8mutex m_commandsLock;
    std::condition_variable_any m_pushed;
    std::deque<player_cmd> m_commands; // guarded by m_commandsLock
};
