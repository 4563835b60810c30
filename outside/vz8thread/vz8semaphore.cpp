/*
 * Counts posts under a mutex and lets each waiter take one, sleeping while the count is zero.
 */
#include "vz8semaphore.h"

#include <chrono>

void vz8semaphore::post()
{
    {
        std::lock_guard<std::mutex> lock(m_countMutex);
        ++m_count;
    }
    m_posted.notify_one();
}

void vz8semaphore::wait()
{
    std::unique_lock<std::mutex> lock(m_countMutex);
    // The condition is tested again after every wake-up, so a spurious one takes nothing.
    m_posted.wait(lock, [this] { return m_count > 0; });
    --m_count;
}

int vz8semaphore::wait(unsigned milliseconds)
{
    std::unique_lock<std::mutex> lock(m_countMutex);
    if (!m_posted.wait_for(lock, std::chrono::milliseconds(milliseconds),
                           [this] { return m_count > 0; }))
        return 1;
    --m_count;
    return 0;
}
