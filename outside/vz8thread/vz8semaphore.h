#pragma once

#include <condition_variable>
#include <mutex>

// Counting semaphore starting at 0. A post made while nobody waits is kept.
// post() and wait() may come from any threads.
class vz8semaphore
{
public:
    void post();

    // Waits until a post can be taken.
    void wait();

    // Waits at most `milliseconds`: 0 when a post was taken, 1 on time-out.
    int wait(unsigned milliseconds);

private:
    std::mutex m_countMutex;
    std::condition_variable m_posted;
    unsigned long m_count = 0; // guarded by m_countMutex
};
