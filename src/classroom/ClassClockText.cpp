/*
 * Turns class seconds into the clock text; a negative count shows as zero, and 3725 gives
 * 01:02:05.
 */
#include "classroom/ClassClockText.h"

QString ClassClockText::of(qint64 classSeconds)
{
    const qint64 seconds = qMax<qint64>(classSeconds, 0);
    const auto twoDigits = [](qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    return QStringLiteral("已经开课：%1:%2:%3")
        .arg(twoDigits(seconds / 3600), twoDigits(seconds / 60 % 60), twoDigits(seconds % 60));
}
