#include "os/processes.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace os {

namespace {

// The program a process runs, as the kernel names it; empty once it has ended (a zombie
// has no program left) or when we may not look.
std::string programOf(int pid)
{
    char target[PATH_MAX] = {};
    const ssize_t length = readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), target, sizeof target - 1);
    if (length <= 0)
        return {};
    std::string path(target, static_cast<std::size_t>(length));
    // The kernel marks a program file replaced or removed after the start this way.
    static const std::string deletedMark = " (deleted)";
    if (path.size() > deletedMark.size()
        && path.compare(path.size() - deletedMark.size(), deletedMark.size(), deletedMark) == 0)
        path.resize(path.size() - deletedMark.size());
    return path;
}

bool runsOurProgram(int pid, const std::string &program)
{
    struct stat owner = {};
    return stat(("/proc/" + std::to_string(pid)).c_str(), &owner) == 0 && owner.st_uid == geteuid()
        && programOf(pid) == program;
}

// A handle that stays with the process it was opened for, so a pid used again by a
// new process after the check is never signalled; -1 where the system has none.
int openProcess(int pid)
{
#ifdef SYS_pidfd_open
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

bool signal(int handle, int pid, int number)
{
#ifdef SYS_pidfd_send_signal
    if (handle >= 0)
        return syscall(SYS_pidfd_send_signal, handle, number, nullptr, 0) == 0 || errno == ESRCH;
#else
    (void)handle;
#endif
    return kill(pid, number) == 0 || errno == ESRCH;
}

// True once the process has ended within waitMs.
bool waitForEnd(int handle, int pid, const std::string &program, int waitMs)
{
    if (handle >= 0) {
        pollfd ended = {handle, POLLIN, 0};
        return poll(&ended, 1, waitMs) > 0;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (programOf(pid) == program) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

} // namespace

EndProcess endOwnProgram(int pid, const std::string &programPath, int graceMs)
{
    // Never a process group, "every process" or ourselves: only another real pid.
    char resolved[PATH_MAX] = {};
    if (pid <= 1 || pid == getpid() || !realpath(programPath.c_str(), resolved))
        return EndProcess::NotOurs;
    const std::string program = resolved;
    const int handle = openProcess(pid);
    EndProcess result = EndProcess::NotOurs;
    if (runsOurProgram(pid, program)) {
        result = EndProcess::Failed;
        if (signal(handle, pid, SIGTERM)
            && (waitForEnd(handle, pid, program, graceMs)
                || (signal(handle, pid, SIGKILL) && waitForEnd(handle, pid, program, graceMs))))
            result = EndProcess::Ended;
    }
    if (handle >= 0)
        close(handle);
    return result;
}

} // namespace os
