#pragma once

#include <QString>

#include <atomic>
#include <thread>
#include <vector>

// Two cores for a measurement (the last two of those the process may run on, so that a
// run under taskset measures on the cores it was given), and busy loops that can run on
// them: with one, the measured threads have one core's worth of processor between them,
// as on a student's laptop that also runs a browser; with two, they share both cores
// with the loops and get well under one core's worth.
class busy_cores
{
public:
    busy_cores();
    ~busy_cores();
    busy_cores(const busy_cores &) = delete;
    busy_cores &operator=(const busy_cores &) = delete;

    // "A,B", as taskset takes it; the cores left over, "C,D,..." (empty with two cores
    // or fewer).
    QString pair() const;
    QString others() const;
    // Every core the process may run on, "A,B,...".
    QString all() const;

    // Pins the calling thread, and the threads it starts from now on, to the two cores;
    // unpin() gives it every core the process started with again.
    void pin();
    void unpin();

    // One loop on the first of the two cores, or one on each.
    void start_busy_loop(int loops = 1);
    void stop_busy_loop();

private:
    std::vector<int> m_allowed; // the process's cores at the start, ascending
    std::vector<int> m_pair;    // the last one or two of them
    std::atomic<bool> m_isBusy{false};
    std::vector<std::thread> m_loops;
};
