/*
 * Stateless integer arithmetic for the weekday of a date and the length of a month.
 */
#include "core/CalendarDays.h"

namespace CalendarDays {

int dayOfWeek(int year, int month, int day)
{
    if (month <= 2) {
        year -= 1;
        month += 12;
    }
    const int j = year / 100;
    const int k = year % 100;
    // For 1 March 2000 this is 10 + 5 + 0 - 40 + 0 + 0 = -25; r is then -4 and the result 3,
    // Wednesday.
    const int v = (13 * (month + 1)) / 5 + j / 4 + k - 2 * j + k / 4 + day - 1;
    const int r = v % 7;   // takes the sign of v
    return r > 0 ? r : r + 7;
}

int daysOfMonth(int year, int month)
{
    switch (month) {
    case 2:
        return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    default:
        return month >= 1 && month <= 12 ? 31 : 0;
    }
}

} // namespace CalendarDays
