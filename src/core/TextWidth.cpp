#include "TextWidth.h"

#include <QFontMetrics>

namespace TextWidth {

QFont measuringFont(const QFont &widgetFont)
{
    // A font sized in pixels has no point size to copy; it is measured as it is.
    return widgetFont.pointSize() > 0 ? QFont(widgetFont.family(), widgetFont.pointSize())
                                      : widgetFont;
}

int of(const QFont &font, const QString &text)
{
    return QFontMetrics(font).boundingRect(text).width();
}

} // namespace TextWidth
