#include "Canvas.h"

namespace Canvas {

QString fontFamily()
{
    return QStringLiteral("WenQuanYi Micro Hei");
}

QImage blank(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QFont font(int pixelSize, bool isBold)
{
    QFont result(fontFamily());
    result.setPixelSize(pixelSize);
    result.setBold(isBold);
    return result;
}

} // namespace Canvas
