/*
 * Gives generated pictures a common start: a transparent premultiplied canvas, a caption font in
 * one family, and a draw-and-save step that lends its painter to a callback.
 */
#include "Canvas.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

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

bool Canvas::drawAndSave(const QString &path, int width, int height,
                         const std::function<void(QPainter &, const QRectF &)> &draw)
{
    QImage image = blank(width, height);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p, QRectF(0, 0, width, height));
    // Painting must be finished before the pixels are saved, and p would otherwise stay open until
    // the return.
    p.end();
    QDir().mkpath(QFileInfo(path).path());
    return image.save(path);
}
