#pragma once

#include <QString>
#include <QTime>

// The daily window in which a course's check-in is offered: the platform sends its ends
// as "hh:mm" texts (ccBeginTime, ccEndTime), both minutes inside the window.
namespace ClockWindow {

// True when `now` lies outside the window from `begin` to `end`. An end that does not
// read as "hh:mm" (two digits, a colon, two digits) makes no window, so nothing is
// outside it.
bool isOutside(const QTime &now, const QString &begin, const QString &end);

} // namespace ClockWindow
