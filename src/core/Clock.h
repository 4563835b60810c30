#pragma once

#include <QDateTime>

// The time of day as the client's rules read it. Rules that count seconds (class clocks,
// time limits) and every date or time rule (today in a calendar, a check-in window) ask
// Clock, so a test can install a clock it sets or steps by hand instead of depending on
// the real one. GUI thread only.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime currentDateTime() const = 0;

    // The installed clock's time; the system clock's when none is installed.
    static QDateTime now();
    // now()'s date and time of day.
    static QDate today();
    static QTime timeOfDay();
    // Installs `clock` (not owned; null brings the system clock back).
    static void install(const Clock *clock);
};

// A clock that stands still until it is moved; for tests.
class ManualClock : public Clock
{
public:
    explicit ManualClock(const QDateTime &start) : m_now(start) {}
    QDateTime currentDateTime() const override { return m_now; }
    void set(const QDateTime &time) { m_now = time; }
    void advanceSeconds(qint64 seconds) { m_now = m_now.addSecs(seconds); }

private:
    QDateTime m_now;
};
