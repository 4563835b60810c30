#include "CirclePicture.h"

#include <QPainter>
#include <QPainterPath>

QPixmap CirclePicture(const QPixmap &picture, const QSize &size)
{
    QPixmap round(size);
    round.fill(Qt::transparent);
    QPainter painter(&round);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(round.rect()));
    painter.setClipPath(circle);
    painter.drawPixmap(round.rect(), picture);
    painter.end();
    return round;
}
