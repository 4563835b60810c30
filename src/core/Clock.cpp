/*
 * Sends every query through now(), so an installed clock governs date and time of day alike.
 */
#include "core/Clock.h"

namespace {

// Must outlive its installation.
const Clock *installedClock = nullptr;

} // namespace

QDateTime Clock::now()
{
    return installedClock ? installedClock->currentDateTime() : QDateTime::currentDateTime();
}

void Clock::install(const Clock *clock)
{
    installedClock = clock;
}

QDate Clock::today()
{
    return now().date();
}

QTime Clock::timeOfDay()
{
    return now().time();
}
