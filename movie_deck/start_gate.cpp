/*
 * Hands one readiness answer between threads under a mutex.
 */
#include "start_gate.h"

void start_gate::open(bool ready)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_open)
            return;
        m_open = true;
        m_ready = ready;
    }
    m_opened.notify_all();
}

bool start_gate::wait()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate also covers a gate opened before the wait.
    m_opened.wait(lock, [this] { return m_open; });
    return m_ready;
}
