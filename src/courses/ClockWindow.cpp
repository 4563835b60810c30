#include "courses/ClockWindow.h"

namespace {

constexpr int kPartLength = 2;

// Minutes since midnight of an "hh:mm" text.
int minuteOfDay(const QString &text)
{
    return 60 * text.left(kPartLength).toInt() + text.right(kPartLength).toInt();
}

} // namespace

namespace ClockWindow {

bool isOutside(const QTime &now, const QString &begin, const QString &end)
{
    const int minute = 60 * now.hour() + now.minute();
    return minute < minuteOfDay(begin) || minute > minuteOfDay(end);
}

} // namespace ClockWindow
