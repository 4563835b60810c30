/*
 * Keeps a playback position as its distance from the monotonic clock, so the position moves on by
 * itself and nothing has to tick. Setting stores the position and that distance; reading adds the
 * present time back, scaled by the speed. The _locked helpers expect m_fieldsMutex to be held
 * already. The mutex is not recursive, so a public method must not call another locking one of the
 * same clock while it holds the lock.
 */
#include "media_clock.h"

extern "C" {
#include <libavutil/time.h>
}

#include <cmath>

namespace {

// Clocks further apart than this (seconds) are not synchronised: a jump, not a drift.
constexpr double kNoSyncThreshold = 10.0;

} // namespace

double media_now()
{
    return double(av_gettime_relative()) / 1000000.0;
}

media_clock::media_clock(const std::atomic<int> *fifoSerial)
    : m_fifoSerial(fifoSerial)
    , m_pts(NAN)
{
    m_lastUpdated = media_now();
    // NAN spreads through the arithmetic, so the clock reads as unknown until it is first set.
    m_drift = m_pts - m_lastUpdated;
}

double media_clock::get_locked(double now) const
{
    const int followed = m_fifoSerial ? m_fifoSerial->load() : m_serial;
    if (followed != m_serial)
        return NAN;
    if (m_paused)
        return m_pts;
    // At speed 1 the last term vanishes. A pts of 20 set at time 100 gives a drift of -80; at time
    // 104 and speed 0.5 this yields -80 + 104 - 4 * 0.5 = 22.
    return m_drift + now - (now - m_lastUpdated) * (1.0 - m_speed);
}

void media_clock::set_locked(double pts, int serial, double time)
{
    m_pts = pts;
    m_lastUpdated = time;
    m_drift = pts - time;
    m_serial = serial;
}

double media_clock::get() const
{
    std::lock_guard<std::mutex> lock(m_fieldsMutex);
    return get_locked(media_now());
}

void media_clock::set(double pts, int serial)
{
    set_at(pts, serial, media_now());
}

void media_clock::set_at(double pts, int serial, double time)
{
    std::lock_guard<std::mutex> lock(m_fieldsMutex);
    set_locked(pts, serial, time);
}

void media_clock::set_speed(double speed)
{
    // restamp() takes the mutex itself, so it has to finish before the lock below.
    restamp();
    std::lock_guard<std::mutex> lock(m_fieldsMutex);
    m_speed = speed;
}

void media_clock::restamp()
{
    std::lock_guard<std::mutex> lock(m_fieldsMutex);
    const double now = media_now();
    set_locked(get_locked(now), m_serial, now);
}

double media_clock::speed() const
{
    std::lock_guard<std::mutex> lock(m_fieldsMutex);
    return m_speed;
}

void media_clock::set_paused(bool paused)
{
    std::lock_guard<std::mutex> lock(m_fieldsMutex);
    m_paused = paused;
}

int media_clock::serial() const
{
    std::lock_guard<std::mutex> lock(m_fieldsMutex);
    return m_serial;
}

double media_clock::last_updated() const
{
    std::lock_guard<std::mutex> lock(m_fieldsMutex);
    return m_lastUpdated;
}

void media_clock::follow(const media_clock &other)
{
    // Read before our own lock is taken: two clock mutexes are never held together, so clocks
    // following each other cannot deadlock.
    const double theirs = other.get();
    const int theirSerial = other.serial();
    std::lock_guard<std::mutex> lock(m_fieldsMutex);
    const double mine = get_locked(media_now());
    if (!std::isnan(theirs) && (std::isnan(mine) || std::fabs(mine - theirs) > kNoSyncThreshold))
        set_locked(theirs, theirSerial, media_now());
}
