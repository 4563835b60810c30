#include "busy_cores.h"

#include <pthread.h>
#include <sched.h>

namespace {

void set_affinity(pthread_t thread, int first, int count)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int core = first; core < first + count; ++core)
        CPU_SET(core, &set);
    pthread_setaffinity_np(thread, sizeof set, &set);
}

} // namespace

busy_cores::busy_cores() : m_count(int(std::thread::hardware_concurrency()))
{
    m_first = m_count >= 2 ? m_count - 2 : 0;
}

busy_cores::~busy_cores()
{
    stop_busy_loop();
}

QString busy_cores::pair() const
{
    return m_count >= 2 ? QString("%1,%2").arg(m_first).arg(m_first + 1) : "0";
}

QString busy_cores::others() const
{
    return m_first >= 1 ? QString("0-%1").arg(m_first - 1) : QString();
}

void busy_cores::pin()
{
    set_affinity(pthread_self(), m_first, m_count >= 2 ? 2 : 1);
}

void busy_cores::unpin()
{
    set_affinity(pthread_self(), 0, m_count);
}

void busy_cores::start_busy_loop()
{
    if (m_isBusy.exchange(true))
        return;
    m_loop = std::thread([this] {
        set_affinity(pthread_self(), m_first, 1);
        volatile unsigned long spins = 0;
        while (m_isBusy.load(std::memory_order_relaxed))
            spins = spins + 1;
    });
}

void busy_cores::stop_busy_loop()
{
    m_isBusy = false;
    if (m_loop.joinable())
        m_loop.join();
}
