#pragma once

#include <atomic>
#include <mutex>

// Seconds on the monotonic clock that every media clock is measured against.
double media_now();

// A playback clock: the last presentation time, when it was set, and how fast it runs
// since. It reads NAN while the packet FIFO it follows has moved to a newer serial (a
// seek), so stale positions never steer the pictures. Any thread.
class media_clock
{
public:
    // Follows `fifoSerial`, or its own serial when that is null.
    explicit media_clock(const std::atomic<int> *fifoSerial = nullptr);

    double get() const;
    void set(double pts, int serial);
    void set_at(double pts, int serial, double time);
    // Re-sets the clock at its current value first, so the speed change has no jump.
    void set_speed(double speed);
    double speed() const;
    // Sets the clock again at its current value: a clock read while paused keeps its
    // time when it runs on.
    void restamp();
    void set_paused(bool paused);
    int serial() const;
    double last_updated() const;
    // Takes the other clock's value when it is known and this one is unknown or more
    // than the no-sync distance away from it.
    void follow(const media_clock &other);

private:
    double get_locked(double now) const;
    void set_locked(double pts, int serial, double time);

    const std::atomic<int> *m_fifoSerial;
    mutable std::mutex m_fieldsMutex;
    // Guarded by m_fieldsMutex.
    double m_pts;
    double m_drift = 0;
    double m_lastUpdated = 0;
    double m_speed = 1.0;
    int m_serial = -1;
    bool m_paused = false;
};
