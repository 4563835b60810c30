#pragma once

#include <string>
#include <vector>

namespace os {

struct ProcessEntry
{
    int pid = 0;
    // File name of the process's executable, without folder ("KuvoRuVuvuza").
    std::string executableName;
};

// The processes of this machine whose executable we may read (on Linux: our own user's,
// through /proc/<pid>/exe), in ascending pid order. A program whose file was replaced
// while it runs is still listed under its old name.
std::vector<ProcessEntry> processList();

// Ends the process at once, as a hard kill that it cannot catch or ignore.
// False when it does not exist or we may not end it.
bool terminateProcess(int pid);

} // namespace os
