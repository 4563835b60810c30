#pragma once

#include <condition_variable>
#include <mutex>

// A one-time gate between two threads starting together: one waits until the other says
// whether what it prepared is ready. Only the first open() counts.
class start_gate
{
public:
    void open(bool ready);
    // Blocks until the gate is open; true when the other side was ready.
    bool wait();

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;  // guarded by m_mutex
    bool m_ready = false; // guarded by m_mutex
};
