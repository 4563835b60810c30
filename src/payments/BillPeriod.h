#pragma once

#include <QDate>
#include <QDateTime>

// The calendar rules of the bills page, on the day the caller passes in: the period it
// asks the platform for (from the first day of the month before last up to that day)
// and the three months it offers ("本月", "上月", "上上月").
namespace BillPeriod {

constexpr int kMonthsOffered = 3;

// The first day of the month before last: 1 November for any day of January.
QDate begin(const QDate &today);
// The first day of the month `monthsBack` months before today's (0 to 2).
QDate monthStart(const QDate &today, int monthsBack);
// `time` lies in that month, year included; an invalid time lies in none.
bool isInMonth(const QDateTime &time, const QDate &today, int monthsBack);

} // namespace BillPeriod
