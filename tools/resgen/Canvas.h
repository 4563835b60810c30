#pragma once

#include <QFont>
#include <QImage>
#include <QString>

// What every picture of the generator starts from.
namespace Canvas {

// The family every drawn caption uses.
QString fontFamily();
// A transparent picture of that size.
QImage blank(int width, int height);
QFont font(int pixelSize, bool isBold = true);

} // namespace Canvas
