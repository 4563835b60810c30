#pragma once

#include <QString>
#include <QTime>

// The daily window in which a course's check-in is offered: the platform sends its ends
// as "hh:mm" texts (ccBeginTime, ccEndTime), both minutes inside the window.
namespace ClockWindow {

// True when `now` lies outside the window from `begin` to `end`. The hour of an end is
// read from its first two characters and the minute from its last two; a part that is
// no number counts as 0.
bool isOutside(const QTime &now, const QString &begin, const QString &end);

} // namespace ClockWindow
