#pragma once

#include <QString>

#include <atomic>
#include <thread>

// Two cores of the machine for a measurement (the last two), and a busy loop that can run
// on the first of them: with it, the measured threads have one core's worth of processor
// between them, as on a student's laptop that also runs a browser.
class busy_cores
{
public:
    busy_cores();
    ~busy_cores();
    busy_cores(const busy_cores &) = delete;
    busy_cores &operator=(const busy_cores &) = delete;

    // "A,B", as taskset takes it; the cores left over, "0-N" (empty on a 2-core machine).
    QString pair() const;
    QString others() const;

    // Pins the calling thread, and the threads it starts from now on, to the two cores;
    // unpin() gives it every core again.
    void pin();
    void unpin();

    void start_busy_loop();
    void stop_busy_loop();

private:
    int m_first;
    int m_count;
    std::atomic<bool> m_isBusy{false};
    std::thread m_loop;
};
