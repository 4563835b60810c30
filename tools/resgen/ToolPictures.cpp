/*
 * Draws the classroom tool pictures in code and saves them as one animated GIF and six PNG files.
 * The button functions each paint on a fresh canvas from Canvas::blank and return it, while the
 * trophy helpers paint through the painter that trophyFrame hands them, so its transform decides
 * where and how large they land. writeToolPictures runs everything, and a file that fails does not
 * keep the later ones from being tried.
 */
#include "ToolPictures.h"

#include "Canvas.h"

#include "GifWriter.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

using Canvas::blank;
using Canvas::font;

// Colours of the GIF's colour cube, so the animation keeps them exactly.
const QColor kGold(255, 204, 0);
// Like the gold above, each channel of these colours is a multiple of 51, the spacing of a cube
// with six levels per channel.
const QColor kDarkGold(204, 153, 0);
const QColor kLightGold(255, 255, 102);
const QColor kRay(255, 255, 153);
const QColor kRed(204, 51, 0);

constexpr int kTrophyWidth = 560;
constexpr int kTrophyHeight = 450;
constexpr int kTrophyFrames = 16;
// 16 frames of 120 ms make one run of 1920 ms.
constexpr int kTrophyFrameMs = 120;



// The cup around (0, 0), about 200 pixels high at scale 1.
void drawCup(QPainter &p)
{
    p.setPen(QPen(kDarkGold, 6));
    p.setBrush(Qt::NoBrush);
    // Arc angles are sixteenths of a degree, counter-clockwise from three o'clock: the left handle
    // runs from the top (90) through the left, the right one from the bottom (-90) through the
    // right.
    p.drawArc(QRectF(-105, -95, 70, 80), 90 * 16, 180 * 16);
    p.drawArc(QRectF(35, -95, 70, 80), -90 * 16, 180 * 16);
    QPainterPath bowl;
    bowl.moveTo(-70, -100);
    bowl.lineTo(70, -100);
    bowl.cubicTo(70, -10, 30, 20, 0, 20);
    bowl.cubicTo(-30, 20, -70, -10, -70, -100);
    p.setPen(QPen(kDarkGold, 4));
    p.setBrush(kGold);
    p.drawPath(bowl);
    p.setPen(Qt::NoPen);
    p.setBrush(kLightGold);
    p.drawRoundedRect(QRectF(-45, -88, 14, 70), 7, 7);
    p.setBrush(kGold);
    p.setPen(QPen(kDarkGold, 4));
    p.drawRect(QRectF(-12, 20, 24, 40));
    p.drawRoundedRect(QRectF(-55, 60, 110, 30), 6, 6);
    p.setBrush(kRed);
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(-35, 68, 70, 14));
}

// Twelve rays, 30 degrees apart, fill the circle around the painter's origin. The rotations add
// up, so save and restore keep them, and the pen and brush, from reaching the caller.
void drawRays(QPainter &p, qreal turnDegrees, qreal length)
{
    p.save();
    p.rotate(turnDegrees);
    p.setPen(Qt::NoPen);
    p.setBrush(kRay);
    for (int ray = 0; ray < 12; ++ray) {
        p.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(-14, -length), QPointF(14, -length)}));
        p.rotate(30);
    }
    p.restore();
}

// Two crossed diamonds, each a quarter as thick as it is long, form a four-pointed star reaching
// `size` from `at`.
void drawSparkle(QPainter &p, const QPointF &at, qreal size)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({at + QPointF(0, -size), at + QPointF(size / 4, 0), at + QPointF(0, size),
                             at + QPointF(-size / 4, 0)}));
    p.drawPolygon(QPolygonF({at + QPointF(-size, 0), at + QPointF(0, size / 4), at + QPointF(size, 0),
                             at + QPointF(0, -size / 4)}));
}

// The cup grows in, rays turn behind it, sparkles blink, and it fades out at the end.
QImage trophyFrame(int frame)
{
    QImage image = blank(kTrophyWidth, kTrophyHeight);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal progress = qreal(frame) / (kTrophyFrames - 1);
    // Grows from 0.3 at frame 0 to 0.9 at frame 4 and is capped at 1.0 from frame 5 on.
    const qreal grow = qMin(1.0, 0.3 + frame * 0.15);
    const bool isLeaving = frame >= kTrophyFrames - 2;
    p.translate(kTrophyWidth / 2.0, kTrophyHeight / 2.0 - 10);
    // Drawn before the scaling below, so the length is in picture pixels: 123 at frame 0, 200 at
    // full growth.
    if (!isLeaving)
        drawRays(p, progress * 90, 90 + 110 * grow);
    p.scale(grow * (isLeaving ? 0.7 : 1.0), grow * (isLeaving ? 0.7 : 1.0));
    drawCup(p);
    // Sparkles and text are placed in picture coordinates, so the cup's shift and scale must be
    // gone first.
    p.resetTransform();
    if (frame >= 4 && !isLeaving) {
        const QPointF spots[] = {{150, 110}, {420, 140}, {170, 330}, {400, 320}, {280, 60}};
        // The large size moves from spot to spot: at frame 4 only spot 2 gets 16, at frame 5 spots
        // 1 and 4 do.
        for (int i = 0; i < 5; ++i)
            drawSparkle(p, spots[i], (frame + i) % 3 == 0 ? 16 : 9);
    }
    if (frame >= 6 && !isLeaving) {
        p.setFont(font(40));
        p.setPen(kRed);
        p.drawText(QRectF(0, 370, kTrophyWidth, 60), Qt::AlignCenter, QStringLiteral("+1"));
    }
    return image;
}

// The pen button of the desktop-sharing bar: `isOn` marks the pen that is drawing.
QImage penButton(bool isOn)
{
    QImage image = blank(36, 48);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(18, 24);
    p.rotate(35);
    p.setPen(Qt::NoPen);
    p.setBrush(isOn ? QColor(45, 157, 255) : QColor(200, 200, 205));
    p.drawRoundedRect(QRectF(-5, -18, 10, 26), 2, 2);
    p.setBrush(QColor(240, 220, 180));
    p.drawPolygon(QPolygonF({QPointF(-5, 8), QPointF(5, 8), QPointF(0, 18)}));
    p.setBrush(isOn ? QColor(255, 60, 40) : QColor(90, 90, 96));
    // The lead follows the edges of the cone above: 3.2 before the tip, its half width is 5 * 3.2
    // / 10 = 1.6.
    p.drawPolygon(QPolygonF({QPointF(-1.6, 14.8), QPointF(1.6, 14.8), QPointF(0, 18)}));
    return image;
}

// A 59x44 button of the screenshot bar: a cross for cancel, a tick for confirm.
QImage barButton(bool isConfirm)
{
    // The canvas is twice the button's size each way, so the 8 wide stroke looks 4 wide at 59x44.
    QImage image = blank(118, 88);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(isConfirm ? QColor(60, 180, 90) : QColor(230, 70, 60), 8, Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin));
    if (isConfirm) {
        p.drawPolyline(QPolygonF({QPointF(38, 46), QPointF(54, 62), QPointF(82, 28)}));
    } else {
        p.drawLine(QPointF(42, 26), QPointF(76, 62));
        p.drawLine(QPointF(76, 26), QPointF(42, 62));
    }
    return image;
}

QImage checkIndicator(bool isChecked)
{
    QImage image = blank(18, 18);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(isChecked ? QColor(45, 157, 255) : QColor(150, 150, 150), 1.5));
    p.setBrush(isChecked ? QColor(45, 157, 255) : QColor(Qt::white));
    // The 1.5 wide outline reaches 0.75 beyond this rectangle, to 17.25, and so stays inside the
    // 18 pixels.
    p.drawRoundedRect(QRectF(1.5, 1.5, 15, 15), 2, 2);
    if (isChecked) {
        p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(5, 9), QPointF(8, 12), QPointF(13, 5.5)}));
    }
    return image;
}

} // namespace

bool writeToolPictures(const QString &res)
{
    // Only these two folders are made here; the classroom folder for the GIF must exist already,
    // and main creates it before this call.
    QDir().mkpath(res + "revise");
    QDir().mkpath(res + "home_page");
    QList<QImage> frames;
    for (int frame = 0; frame < kTrophyFrames; ++frame)
        frames.append(trophyFrame(frame));
    bool ok = GifWriter::write(res + "classroom/trophy_dm.gif", frames, kTrophyFrameMs);
    ok = penButton(false).save(res + "home_page/pen_checked.png") && ok;
    ok = penButton(true).save(res + "home_page/pen_unchecked.png") && ok;
    ok = barButton(false).save(res + "revise/cancel.png") && ok;
    ok = barButton(true).save(res + "revise/confrim.png") && ok;
    ok = checkIndicator(false).save(res + "revise/uncheck.png") && ok;
    ok = checkIndicator(true).save(res + "revise/check.png") && ok;
    return ok;
}
