/*
 * Plays one simulated device at a time on its own thread, which runs until a shared flag is
 * cleared.
 */
#include "devprobe/simulated_devices.h"
#include "devprobe/device_names.h"

namespace devprobe {

void simulated_devices::name(int index, char *buffer, int bufferSize) const
{
    const bool known = index >= 0 && index < count();
    copyName(known ? m_names[static_cast<std::size_t>(index)] : "", buffer, bufferSize);
}

int simulated_devices::start(int index, std::function<void(int, const std::atomic<bool> &)> play)
{
    // The thread stays joinable until stop(), even if `play` has already returned.
    if (index < 0 || index >= count() || m_thread.joinable() || startFails(m_names[static_cast<std::size_t>(index)]))
        return -1;
    // Set before the thread exists, or `play` could see false and end at once.
    m_isRunning = true;
    m_thread = std::thread([this, index, play] { play(index, m_isRunning); });
    return 0;
}

void simulated_devices::stop()
{
    // Cleared before the join, which otherwise would wait forever on a looping `play`.
    m_isRunning = false;
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace devprobe
