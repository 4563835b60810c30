#pragma once

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

#include <functional>

class QPainter;

// What every picture of the generator starts from.
namespace Canvas {

// The family every drawn caption uses.
QString fontFamily();
// A transparent picture of that size.
QImage blank(int width, int height);
QFont font(int pixelSize, bool isBold = true);

// A transparent picture of that size, drawn antialiased by `draw` over its whole
// rectangle and saved at `path` (its folder made when missing); false when not saved.
bool drawAndSave(const QString &path, int width, int height,
                 const std::function<void(QPainter &, const QRectF &)> &draw);

} // namespace Canvas
