/*
 * Chooses up to two cores for a measurement, moves the calling thread onto them and occupies them
 * with spinning threads. The core lists are read once at construction, so pinning, unpinning and
 * the loops all work from the same set. One atomic flag both marks the loops as running and tells
 * them to end.
 */
#include "busy_cores.h"

#include <QStringList>

#include <pthread.h>
#include <sched.h>

namespace {

void set_affinity(pthread_t thread, const std::vector<int> &cores)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int core : cores)
        CPU_SET(core, &set);
    pthread_setaffinity_np(thread, sizeof set, &set);
}

std::vector<int> allowed_cores()
{
    std::vector<int> cores;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        for (int core = 0; core < CPU_SETSIZE; ++core) {
            if (CPU_ISSET(core, &set))
                cores.push_back(core);
        }
    }
    if (cores.empty())
        cores.push_back(0);
    return cores;
}

QString joined(std::vector<int>::const_iterator from, std::vector<int>::const_iterator to)
{
    QStringList cores;
    for (auto core = from; core != to; ++core)
        cores << QString::number(*core);
    return cores.join(',');
}

} // namespace

busy_cores::busy_cores() : m_allowed(allowed_cores())
{
    // Cores 0 to 7 give 6 and 7; a single core gives just itself, so the pair is never empty.
    m_pair.assign(m_allowed.size() >= 2 ? m_allowed.end() - 2 : m_allowed.begin(), m_allowed.end());
}

busy_cores::~busy_cores()
{
    stop_busy_loop();
}

QString busy_cores::pair() const
{
    return joined(m_pair.begin(), m_pair.end());
}

QString busy_cores::others() const
{
    return joined(m_allowed.begin(), m_allowed.end() - std::ptrdiff_t(m_pair.size()));
}

QString busy_cores::all() const
{
    return joined(m_allowed.begin(), m_allowed.end());
}

void busy_cores::pin()
{
    set_affinity(pthread_self(), m_pair);
}

void busy_cores::unpin()
{
    set_affinity(pthread_self(), m_allowed);
}

void busy_cores::start_busy_loop(int loops)
{
    // A second start before a stop is ignored, even with another loop count.
    if (m_isBusy.exchange(true))
        return;
    for (int loop = 0; loop < loops && loop < int(m_pair.size()); ++loop) {
        m_loops.emplace_back([this, core = m_pair[std::size_t(loop)]] {
            // A new thread inherits its creator's affinity, so each loop narrows itself to one
            // core.
            set_affinity(pthread_self(), {core});
            volatile unsigned long spins = 0;
            while (m_isBusy.load(std::memory_order_relaxed))
                spins = spins + 1;
        });
    }
}

void busy_cores::stop_busy_loop()
{
    // Cleared before the joins, which would otherwise wait forever.
    m_isBusy = false;
    for (std::thread &loop : m_loops)
        loop.join();
    m_loops.clear();
}
