#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace devprobe {

// The simulated devices of a test object: their names and the one thread that plays the
// started device. Destroying it stops that thread.
class simulated_devices
{
public:
    explicit simulated_devices(std::vector<std::string> names) : m_names(std::move(names)) {}
    ~simulated_devices() { stop(); }

    int count() const { return static_cast<int>(m_names.size()); }
    void name(int index, char *buffer, int bufferSize) const;

    // Runs `play(index, isRunning)` on a thread of its own until stop(); -1 for a bad
    // index, a device already started or one DEVPROBE_START_FAILS names.
    int start(int index, std::function<void(int, const std::atomic<bool> &)> play);
    void stop();

private:
    std::vector<std::string> m_names;
    std::atomic<bool> m_isRunning{false};
    std::thread m_thread;
};

} // namespace devprobe
