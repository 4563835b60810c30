#pragma once

#include <QString>

// The looks of a day button of the course calendar: its text colour and the pictures
// of its background, its hover look and the circle of the chosen day, by what the day
// holds for the user.
namespace CourseDayStyle {

enum Look
{
    Blank,      // outside the month
    Plain,      // no course
    Student,    // the user attends a course (yellow)
    Teacher,    // the user teaches a course (red)
    Both,
};

// A day's mark: +1 for each student date, +2 for each teacher date. A day listed more
// than once in a set counts as both.
Look ofMark(int mark);
QString styleSheet(Look look);

} // namespace CourseDayStyle
