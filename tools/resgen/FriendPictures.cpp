#include "FriendPictures.h"

#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// The card's header: a sky-blue band that lightens downwards, with two faint circles
// behind where the head picture sits.
QImage cardHeader()
{
    QImage image(349, 184, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, 349, 204), 10, 10);
    QLinearGradient sky(0, 0, 0, 184);
    sky.setColorAt(0, QColor(0, 160, 233));
    sky.setColorAt(1, QColor(0, 200, 255));
    p.fillPath(shape, sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 28));
    p.drawEllipse(QPointF(174.5, 96), 70, 70);
    p.setBrush(QColor(255, 255, 255, 18));
    p.drawEllipse(QPointF(174.5, 96), 100, 100);
    return image;
}

// The moving dialog's body: white, a grey hairline and rounded lower corners, to be
// stretched as a border image.
QImage moveBodyFrame()
{
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.moveTo(0.5, 0);
    shape.lineTo(39.5, 0);
    shape.lineTo(39.5, 29.5);
    shape.quadTo(39.5, 39.5, 29.5, 39.5);
    shape.lineTo(10.5, 39.5);
    shape.quadTo(0.5, 39.5, 0.5, 29.5);
    shape.closeSubpath();
    p.setPen(QPen(QColor(220, 220, 220), 1));
    p.setBrush(Qt::white);
    p.drawPath(shape);
    return image;
}

} // namespace

bool writeFriendPictures(const QString &res)
{
    QDir().mkpath(res + "friend");
    bool ok = cardHeader().save(res + QStringLiteral("friend/头像部分背景.png"));
    ok = moveBodyFrame().save(res + QStringLiteral("friend/Shadow_move.png")) && ok;
    return ok;
}
