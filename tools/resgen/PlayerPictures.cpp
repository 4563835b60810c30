#include "PlayerPictures.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kWhite(255, 255, 255);
const QColor kBlue(45, 157, 255);

QImage canvas(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A white ring with a white sign drawn inside by `drawSign`.
template <typename DrawSign>
QImage roundButton(DrawSign drawSign)
{
    QImage image = canvas(30);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kWhite, 2));
    p.drawEllipse(QRectF(1, 1, 28, 28));
    p.setPen(Qt::NoPen);
    p.setBrush(kWhite);
    drawSign(p);
    return image;
}

QImage playButton()
{
    return roundButton(
        [](QPainter &p) { p.drawPolygon(QPolygonF({QPointF(12, 8.5), QPointF(22, 15), QPointF(12, 21.5)})); });
}

QImage pauseButton()
{
    return roundButton([](QPainter &p) {
        p.drawRect(QRectF(10.5, 9, 3, 12));
        p.drawRect(QRectF(16.5, 9, 3, 12));
    });
}

QImage sliderHandle()
{
    QImage image = canvas(14);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 204, 0), 2));
    p.setBrush(kWhite);
    p.drawEllipse(QRectF(1, 1, 12, 12));
    return image;
}

// A picture tool of 23 px: a blue sign on nothing, or, pressed (and for the bottom bar's
// "点击" pictures), a white sign on a blue disc. `drawSign` draws with the pen and brush set.
template <typename DrawSign>
QImage toolButton(bool pressed, DrawSign drawSign)
{
    QImage image = canvas(23);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (pressed) {
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawEllipse(QRectF(0, 0, 23, 23));
    }
    const QColor sign = pressed ? kWhite : kBlue;
    p.setPen(QPen(sign, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(sign);
    drawSign(p);
    return image;
}

// A frame with arrows in its corners: fit to the window.
QImage scaleButton(bool pressed)
{
    return toolButton(pressed, [](QPainter &p) {
        const qreal a = 5.5, b = 17.5, l = 4;
        for (const QPointF &corner : {QPointF(a, a), QPointF(b, a), QPointF(a, b), QPointF(b, b)}) {
            const qreal dx = corner.x() < 11 ? l : -l;
            const qreal dy = corner.y() < 11 ? l : -l;
            p.drawLine(corner, corner + QPointF(dx, 0));
            p.drawLine(corner, corner + QPointF(0, dy));
        }
    });
}

// An open circle with an arrow head: a quarter turn clockwise, or mirrored, anticlockwise.
QImage turnButton(bool clockwise, bool pressed)
{
    return toolButton(pressed, [clockwise](QPainter &p) {
        if (!clockwise)
            p.setTransform(QTransform(-1, 0, 0, 1, 23, 0));
        p.save();
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(p.pen().color(), 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(5, 5, 13, 13), 90 * 16, -300 * 16);
        p.restore();
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({QPointF(11.5, 2), QPointF(16, 5), QPointF(11.5, 8)}));
    });
}

// A cross of four arrows: move the picture about.
QImage dragButton(bool pressed)
{
    return toolButton(pressed, [](QPainter &p) {
        p.drawLine(QPointF(11.5, 4), QPointF(11.5, 19));
        p.drawLine(QPointF(4, 11.5), QPointF(19, 11.5));
        p.setPen(Qt::NoPen);
        for (int quarter = 0; quarter < 4; ++quarter) {
            QTransform turn;
            turn.translate(11.5, 11.5).rotate(90 * quarter).translate(-11.5, -11.5);
            p.drawPolygon(turn.map(QPolygonF({QPointF(11.5, 2), QPointF(14.5, 6), QPointF(8.5, 6)})));
        }
    });
}

// A chevron: to the page before (pointing left) or the page after.
QImage pageButton(bool isNext, bool pressed)
{
    return toolButton(pressed, [isNext](QPainter &p) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(p.pen().color(), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const qreal tip = isNext ? 15 : 8, back = isNext ? 9 : 14;
        p.drawPolyline(QPolygonF({QPointF(back, 5.5), QPointF(tip, 11.5), QPointF(back, 17.5)}));
    });
}

// The handle of the shared media's time bar: a white bead in a blue ring, 20 px.
QImage timeBead()
{
    QImage image = canvas(20);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(32, 170, 231), 3));
    p.setBrush(kWhite);
    p.drawEllipse(QRectF(2, 2, 16, 16));
    return image;
}

} // namespace

bool writePlayerPictures(const QString &res)
{
    const QString deck = res + "cloud_disk/movie_deck/";
    const QString classroom = res + "classroom/";
    const QString shared = res + "record_play/";  // the classroom's shared-media bar
    for (const QString &folder : {deck, classroom, shared})
        QDir().mkpath(folder);
    bool ok = true;
    for (const QString &folder : {deck, shared}) {
        const bool isShared = folder == shared;
        ok = playButton().save(folder + (isShared ? QStringLiteral("播放.png") : QStringLiteral("play_hover.png"))) && ok;
        ok = pauseButton().save(folder + (isShared ? QStringLiteral("暂停.png") : QStringLiteral("pause_hover.png"))) && ok;
    }
    ok = sliderHandle().save(deck + "rate.png") && ok;
    ok = scaleButton(false).save(classroom + QStringLiteral("缩放.png")) && ok;
    ok = scaleButton(true).save(classroom + QStringLiteral("缩放按下.png")) && ok;
    ok = turnButton(true, false).save(classroom + QStringLiteral("顺时针旋转.png")) && ok;
    ok = turnButton(false, false).save(classroom + QStringLiteral("逆时针旋转.png")) && ok;
    // The classroom's picture tool bar under the board.
    ok = scaleButton(true).save(classroom + QStringLiteral("缩放_点击.png")) && ok;
    ok = dragButton(false).save(classroom + QStringLiteral("拖拽.png")) && ok;
    ok = dragButton(true).save(classroom + QStringLiteral("拖拽_点击.png")) && ok;
    ok = turnButton(true, true).save(classroom + QStringLiteral("顺时针旋转_点击.png")) && ok;
    ok = pageButton(false, false).save(classroom + QStringLiteral("上一页.png")) && ok;
    ok = pageButton(true, true).save(classroom + QStringLiteral("下一页_点击.png")) && ok;
    ok = timeBead().save(shared + QStringLiteral("时间条颗粒.png")) && ok;
    return ok;
}
