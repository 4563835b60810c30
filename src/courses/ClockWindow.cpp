#include "courses/ClockWindow.h"

#include <QRegularExpression>

namespace {

// Minutes since midnight; -1 when the text is no "hh:mm" time of day.
int minuteOfDay(const QString &text)
{
    static const QRegularExpression kTime(QStringLiteral("^(\\d\\d):(\\d\\d)$"));
    const QRegularExpressionMatch match = kTime.match(text);
    if (!match.hasMatch())
        return -1;
    const int hour = match.captured(1).toInt();
    const int minute = match.captured(2).toInt();
    return hour < 24 && minute < 60 ? 60 * hour + minute : -1;
}

} // namespace

namespace ClockWindow {

bool isOutside(const QTime &now, const QString &begin, const QString &end)
{
    const int first = minuteOfDay(begin);
    const int last = minuteOfDay(end);
    if (first < 0 || last < 0 || !now.isValid())
        return false;
    const int minute = 60 * now.hour() + now.minute();
    return minute < first || minute > last;
}

} // namespace ClockWindow
