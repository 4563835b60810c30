#pragma once

#include <string>

namespace os {

enum class EndProcess
{
    Ended,      // it ran the program and has ended
    NotOurs,    // no such process, or it runs another program or belongs to another user
    Failed,     // it could not be ended
};

// Ends process `pid` only when it runs the program at `programPath` under this user:
// first asks it to end (SIGTERM), so it can close as on a logout, and ends it hard
// (SIGKILL) when it still runs after graceMs. Returns once it has ended or failed.
EndProcess endOwnProgram(int pid, const std::string &programPath, int graceMs);

} // namespace os
