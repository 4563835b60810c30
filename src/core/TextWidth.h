#pragma once

#include <QFont>
#include <QString>

// Text measuring of the shortening and wrapping widgets: they measure in a font of the
// widget's family and point size only, and take a text's bounding-rectangle width.
namespace TextWidth {

QFont measuringFont(const QFont &widgetFont);
int of(const QFont &font, const QString &text);

} // namespace TextWidth
