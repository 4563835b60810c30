#include "BoardPictures.h"

#include <QImage>
#include <QPainter>
#include <QRadialGradient>

namespace {

// A red dot with a soft glow; its hot spot is its centre, where the dot is brightest.
QImage laserPointer()
{
    constexpr int kSide = 24;
    QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient glow(QPointF(kSide / 2.0, kSide / 2.0), kSide / 2.0);
    glow.setColorAt(0.0, QColor(255, 240, 240, 255));
    glow.setColorAt(0.25, QColor(255, 30, 30, 255));
    glow.setColorAt(0.55, QColor(255, 0, 0, 140));
    glow.setColorAt(1.0, QColor(255, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QRectF(0, 0, kSide, kSide));
    return image;
}

} // namespace

bool writeBoardPictures(const QString &folder)
{
    return laserPointer().save(folder + QStringLiteral("激光笔.png"));
}
