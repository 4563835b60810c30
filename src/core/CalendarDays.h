#pragma once

// The month arithmetic of every calendar the client draws.
namespace CalendarDays {

// 1 = Monday to 7 = Sunday (Zeller's congruence, Gregorian).
int dayOfWeek(int year, int month, int day);

// 28 to 31; 0 for a month outside 1 to 12.
int daysOfMonth(int year, int month);

} // namespace CalendarDays
