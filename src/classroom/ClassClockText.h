#pragma once

#include <QString>

// The class clock of the title bar: "已经开课：" with hours, minutes and seconds, each
// at least two digits; the hours grow past 99 instead of wrapping.
class ClassClockText
{
public:
    static QString of(qint64 classSeconds);
};
