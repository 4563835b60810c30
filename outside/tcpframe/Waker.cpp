/*
 * Wakes a polling thread through an eventfd, whose counter keeps wakes until drain() resets it, so
 * several wakes may count as one. A stop also sets a flag that is never cleared and so outlasts
 * any drain.
 */
#include "Waker.h"

#include "Deadline.h"

#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace tcpframe {

Waker::Waker() : m_fd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

Waker::~Waker()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void Waker::wake()
{
    const std::uint64_t one = 1;
    // A full counter already means "woken"; nothing else can fail on an eventfd.
    (void)!::write(m_fd, &one, sizeof one);
}

void Waker::requestStop()
{
    // Set before the wake, or the worker could drain the wake, miss the flag and sleep on.
    m_isStopping = true;
    wake();
}

void Waker::drain()
{
    std::uint64_t count = 0;
    (void)!::read(m_fd, &count, sizeof count);
}

bool Waker::sleepUnlessStopped(int milliseconds)
{
    const Deadline deadline(milliseconds);
    while (!m_isStopping) {
        // A negative time gives -1 here, which waits until a stop.
        const int left = deadline.leftMs();
        if (left == 0)
            return true;
        pollfd entry{m_fd, POLLIN, 0};
        if (::poll(&entry, 1, left) > 0)
            drain();
    }
    return false;
}

} // namespace tcpframe
