#pragma once

#include <atomic>

namespace tcpframe {

// Lets any thread wake a worker that waits in TcpSocket or in sleepUnlessStopped,
// either because work is queued (wake) or because it must end (requestStop, final).
// Wakes are sticky until drained: one that comes before the wait is not lost.
class Waker
{
public:
    Waker();
    ~Waker();
    Waker(const Waker &) = delete;
    Waker &operator=(const Waker &) = delete;

    bool isValid() const { return m_fd >= 0; }
    void wake();
    void requestStop();
    bool isStopping() const { return m_isStopping; }

    int fd() const { return m_fd; }
    void drain();

    // Waits `milliseconds` unless a stop comes first: false when stopping.
    bool sleepUnlessStopped(int milliseconds);

private:
    int m_fd = -1;
    std::atomic<bool> m_isStopping{false};
};

} // namespace tcpframe
