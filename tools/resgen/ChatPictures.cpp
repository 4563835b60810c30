/*
 * Draws the chat's small pictures at fixed pixel sizes and saves them as PNG files below one root
 * folder. Each helper paints one shape into the rectangle it is given; writeChatPictures wraps it
 * in a lambda that binds the colour or state, and save() passes that to Canvas, which supplies an
 * antialiased painter on a transparent image. The check boxes are different: they come from
 * checkBox and are saved directly. One flag gathers the results, so a failure is remembered while
 * the remaining pictures are still tried.
 */
#include "ChatPictures.h"

#include "Canvas.h"

#include "Illustrations.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

const QColor kBlue(45, 157, 255);
const QColor kBubble(0xf2, 0xf2, 0xf2);
const QColor kBubbleEdge(0xe8, 0xe8, 0xe8);

using Draw = std::function<void(QPainter &, const QRectF &)>;

bool save(const QString &path, int width, int height, const Draw &draw)
{
    return Canvas::drawAndSave(path, width, height, draw);
}

// A filled triangle whose point is near the top at the outer side: for the right tail in 12 × 11
// it runs (12, 1), (0, 3), (0, 11). The left tail swaps tip and base.
void tail(QPainter &p, const QRectF &r, bool right)
{
    QPainterPath path;
    const qreal tip = right ? r.right() : r.left();
    const qreal base = right ? r.left() : r.right();
    path.moveTo(tip, r.top() + 1);
    path.lineTo(base, r.top() + 3);
    path.lineTo(base, r.bottom());
    path.closeSubpath();
    p.setPen(QPen(kBubbleEdge, 1));
    p.setBrush(kBubble);
    p.drawPath(path);
}

// The recorder's card: dark rounded panel with a microphone and `bars` sound bars.
void recorderCard(QPainter &p, const QRectF &r, int bars, bool crossed)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 44, 52, 235));
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 12, 12);
    // The height is fixed, not the card's middle: on the 310 × 428 card this puts the microphone
    // around (155, 130) and leaves the lower part free.
    const QPointF centre(r.center().x(), 130);
    p.setBrush(QColor(255, 255, 255));
    p.drawRoundedRect(QRectF(centre.x() - 18, centre.y() - 45, 36, 70), 18, 18);
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so this
    // runs from 200° to 340°, the lower curve. Its lowest point is 40 below the centre, where the
    // stem starts.
    p.drawArc(QRectF(centre.x() - 30, centre.y() - 20, 60, 60), 200 * 16, 140 * 16);
    p.drawLine(QPointF(centre.x(), centre.y() + 40), QPointF(centre.x(), centre.y() + 55));
    for (int i = 0; i < bars; ++i) {
        // Bars grow outwards in mirrored pairs: bar 0 is 12 high at 45 from the centre, bar 2 is
        // 32 high at 69.
        const qreal h = 12 + 10 * i;
        p.setPen(QPen(kBlue, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(centre.x() + 45 + 12 * i, centre.y() - h / 2), QPointF(centre.x() + 45 + 12 * i, centre.y() + h / 2));
        p.drawLine(QPointF(centre.x() - 45 - 12 * i, centre.y() - h / 2), QPointF(centre.x() - 45 - 12 * i, centre.y() + h / 2));
    }
    if (crossed) {
        p.setPen(QPen(QColor(255, 80, 80), 6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(centre.x() - 40, centre.y() - 50), QPointF(centre.x() + 40, centre.y() + 60));
    }
}

// The one pixel inset keeps the smooth rim inside the picture. The pen is left switched off, which
// playMark relies on to fill its mark without an outline.
void disc(QPainter &p, const QRectF &r, const QColor &colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(r.adjusted(1, 1, -1, -1));
}

void playMark(QPainter &p, const QRectF &r, const QColor &back, bool pause)
{
    disc(p, r, back);
    p.setBrush(Qt::white);
    const QPointF c = r.center();
    // The mark scales with the disc: at 19 pixels s is 3.8, so the pause bars span -3.8 to -1.14
    // and 1.14 to 3.8 around the centre.
    const qreal s = r.width() / 5;
    if (pause) {
        p.drawRect(QRectF(c.x() - s, c.y() - s, s * 0.7, 2 * s));
        p.drawRect(QRectF(c.x() + s * 0.3, c.y() - s, s * 0.7, 2 * s));
    } else {
        p.drawPolygon(QPolygonF({QPointF(c.x() - s * 0.7, c.y() - s), QPointF(c.x() + s * 1.1, c.y()),
                                 QPointF(c.x() - s * 0.7, c.y() + s)}));
    }
}

} // namespace

bool writeChatPictures(const QString &res)
{
    const QString chat = res + QStringLiteral("home_page/chat/");
    bool ok = save(chat + "SharpCorner_left.png", 12, 11, [](QPainter &p, const QRectF &r) { tail(p, r, false); });
    // The call stands before && ok so that it still runs after an earlier failure; the other way
    // round, the first failure would skip the rest.
    ok = save(chat + "SharpCorner_right.png", 12, 11, [](QPainter &p, const QRectF &r) { tail(p, r, true); }) && ok;
    ok = save(chat + "voice_background.png", 310, 428, [](QPainter &p, const QRectF &r) { recorderCard(p, r, 0, false); }) && ok;
    for (int bars = 1; bars <= 3; ++bars)
        ok = save(chat + QStringLiteral("voice_background%1.png").arg(bars), 310, 428,
                  [bars](QPainter &p, const QRectF &r) { recorderCard(p, r, bars, false); }) && ok;
    ok = save(chat + "no_microphone.png", 310, 428, [](QPainter &p, const QRectF &r) { recorderCard(p, r, 0, true); }) && ok;
    ok = save(chat + "send_voice.png", 116, 116, [](QPainter &p, const QRectF &r) { disc(p, r, kBlue); }) && ok;
    ok = save(chat + "start_voice.png", 116, 116, [](QPainter &p, const QRectF &r) { disc(p, r, QColor(255, 163, 0)); }) && ok;
    ok = save(chat + "cancel_voice.png", 116, 116, [](QPainter &p, const QRectF &r) { disc(p, r, QColor(120, 120, 120)); }) && ok;
    ok = save(res + QStringLiteral("home_page/时间_03.png"), 20, 20, [](QPainter &p, const QRectF &r) {
        p.setPen(QPen(kBlue, 2));
        p.drawEllipse(r.adjusted(2, 2, -2, -2));
        p.drawPolyline(QPolygonF({QPointF(10, 5), QPointF(10, 10), QPointF(14, 12)}));
    }) && ok;
    ok = save(res + "home_page/voice_play.png", 19, 19, [](QPainter &p, const QRectF &r) { playMark(p, r, kBlue, false); }) && ok;
    ok = save(res + "home_page/voice_pause.png", 19, 19, [](QPainter &p, const QRectF &r) { playMark(p, r, kBlue, true); }) && ok;
    // A mostly transparent white disc, so the colour behind the button shows through around the
    // solid white triangle.
    ok = save(res + "classroom/chat/play.png", 19, 19,
              [](QPainter &p, const QRectF &r) { playMark(p, r, QColor(255, 255, 255, 90), false); }) && ok;
    // The user rows' check boxes look like the course rows' ones.
    ok = checkBox(false).save(res + "login/select_disable.png") && ok;
    ok = checkBox(true).save(res + "login/select_able.png") && ok;
    ok = save(res + QStringLiteral("login/账户下拉.png"), 12, 8, [](QPainter &p, const QRectF &) {
        p.setPen(QPen(kBlue, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(1.5, 2), QPointF(6, 6.5), QPointF(10.5, 2)}));
    }) && ok;
    const QString calendar = res + QStringLiteral("home_page/course_calendar/");
    ok = save(calendar + QStringLiteral("白.png"), 30, 30, [](QPainter &p, const QRectF &r) { disc(p, r, Qt::white); }) && ok;
    ok = save(calendar + QStringLiteral("淡.png"), 30, 30, [](QPainter &p, const QRectF &r) { disc(p, r, QColor(214, 236, 255)); }) && ok;
    ok = save(calendar + QStringLiteral("圆.png"), 30, 30, [](QPainter &p, const QRectF &r) { disc(p, r, kBlue); }) && ok;
    return ok;
}
