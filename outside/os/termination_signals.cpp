/*
 * Hands signals to an event loop through a pipe: the handler only writes the signal number as one
 * byte, and the loop reads it in normal context.
 */
#include "os/termination_signals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace os {

namespace {

int g_pipe[2] = {-1, -1};

void onTerminationSignal(int signalNumber)
{
    // write may change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    const char byte = static_cast<char>(signalNumber);
    // A full pipe already holds an unread request to stop; dropping this one is fine.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = savedErrno;
}

int setUp()
{
    // The pipe must exist before the handlers that write to it, and being non-blocking it cannot
    // hang them when full.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return -1;
    struct sigaction action{};
    action.sa_handler = onTerminationSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        if (sigaction(signalNumber, &action, nullptr) != 0)
            return -1;
    }
    return g_pipe[0];
}

} // namespace

int terminationSignalFd()
{
    static std::once_flag once;
    static int readEnd = -1;
    // A failed set-up is kept as -1 and not tried again.
    std::call_once(once, [] { readEnd = setUp(); });
    return readEnd;
}

} // namespace os
