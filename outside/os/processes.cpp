#include "os/processes.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <unistd.h>

namespace os {

namespace {

bool isPidName(const char *name)
{
    if (!*name)
        return false;
    for (const char *c = name; *c; ++c)
        if (!std::isdigit(static_cast<unsigned char>(*c)))
            return false;
    return true;
}

std::string executableNameOf(const std::string &pidName)
{
    char target[PATH_MAX] = {};
    const ssize_t length = readlink(("/proc/" + pidName + "/exe").c_str(), target, sizeof target - 1);
    if (length <= 0)
        return {};
    std::string path(target, static_cast<std::size_t>(length));
    // The kernel marks an executable replaced or removed after start this way.
    static const std::string deletedMark = " (deleted)";
    if (path.size() > deletedMark.size()
        && path.compare(path.size() - deletedMark.size(), deletedMark.size(), deletedMark) == 0)
        path.resize(path.size() - deletedMark.size());
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::vector<ProcessEntry> processList()
{
    std::vector<ProcessEntry> processes;
    DIR *proc = opendir("/proc");
    if (!proc)
        return processes;
    while (const dirent *entry = readdir(proc)) {
        if (!isPidName(entry->d_name))
            continue;
        std::string name = executableNameOf(entry->d_name);
        if (!name.empty())
            processes.push_back({std::atoi(entry->d_name), std::move(name)});
    }
    closedir(proc);
    std::sort(processes.begin(), processes.end(),
              [](const ProcessEntry &a, const ProcessEntry &b) { return a.pid < b.pid; });
    return processes;
}

bool terminateProcess(int pid)
{
    // Never a process group or "every process": only one real pid.
    if (pid <= 0)
        return false;
    return kill(pid, SIGKILL) == 0;
}

} // namespace os
