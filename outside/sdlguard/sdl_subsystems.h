#pragma once

#include <cstdint>

// The only way into SDL's subsystems for this process. SDL counts the users of each
// subsystem itself, but its start and end of a subsystem are not thread-safe, and our
// libraries start and stop sound on the link thread, the media threads and the GUI
// thread at once. Here every start and stop takes one process-wide lock, and each
// subsystem keeps its own count of users: SDL starts it for the first and ends it
// after the last.
class sdl_subsystems
{
public:
    // Takes one reference on each subsystem named in `flags` (SDL_INIT_AUDIO, ...).
    // False when SDL cannot start one of them; then no reference is held.
    static bool start(std::uint32_t flags);

    // Gives back one reference on each subsystem named in `flags`, taken by start().
    // A subsystem without references left is ended; one never started is left alone.
    static void stop(std::uint32_t flags);

    // References held on one subsystem (a single SDL_INIT_* bit).
    static int users(std::uint32_t subsystem);
};
