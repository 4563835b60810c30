/*
 * Draws line glyphs in different colours, plus two card frames and a logo, and saves them as PNG
 * files. A glyph function only adds strokes, in coordinates meant for a square of about 20 pixels;
 * it sets neither pen nor brush. stroked() wraps it with those settings, writePair() saves a plain
 * and a hover picture from the same glyph, and writeTools() does this for one chat folder. The
 * entry point runs writeTools() twice, with a darker grey for the home page than for the
 * classroom, and combines the results.
 */
#include "ChatToolPictures.h"

#include "Canvas.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

using Glyph = std::function<void(QPainter &, const QRectF &)>;

const QColor kHoverBlue(45, 157, 255);

bool save(const QString &path, int width, int height, const Glyph &draw)
{
    return Canvas::drawAndSave(path, width, height, draw);
}

void picture(QPainter &p, const QRectF &r)
{
    p.drawRoundedRect(r.adjusted(2, 4, -2, -4), 2, 2);
    QPainterPath hill;
    hill.moveTo(r.left() + 3, r.bottom() - 5);
    hill.lineTo(r.left() + 8, r.top() + 10);
    hill.lineTo(r.left() + 12, r.bottom() - 8);
    hill.lineTo(r.left() + 14, r.bottom() - 5);
    p.drawPath(hill);
    p.drawEllipse(QPointF(r.right() - 6, r.top() + 8), 1.5, 1.5);
}

// Each blade starts at one ring and leans to the opposite upper corner; in a 20 pixel square they
// run (7, 13) to (16, 2) and (13, 13) to (4, 2) and cross at x 10.
void scissors(QPainter &p, const QRectF &r)
{
    p.drawEllipse(QPointF(r.left() + 5, r.bottom() - 5), 3, 3);
    p.drawEllipse(QPointF(r.right() - 5, r.bottom() - 5), 3, 3);
    p.drawLine(QPointF(r.left() + 7, r.bottom() - 7), QPointF(r.right() - 4, r.top() + 2));
    p.drawLine(QPointF(r.right() - 7, r.bottom() - 7), QPointF(r.left() + 4, r.top() + 2));
}

void microphone(QPainter &p, const QRectF &r)
{
    p.drawRoundedRect(QRectF(r.center().x() - 3, r.top() + 2, 6, 10), 3, 3);
    // Half a turn anticlockwise from nine o'clock gives the lower half, a cradle whose lowest
    // point is at top + 15, where the stem begins.
    p.drawArc(QRectF(r.center().x() - 6, r.top() + 5, 12, 10), 180 * 16, 180 * 16);
    p.drawLine(QPointF(r.center().x(), r.top() + 15), QPointF(r.center().x(), r.bottom() - 2));
}

void gift(QPainter &p, const QRectF &r)
{
    p.drawRect(r.adjusted(3, 8, -3, -2));
    p.drawRect(r.adjusted(2, 5, -2, -12));
    p.drawLine(QPointF(r.center().x(), r.top() + 5), QPointF(r.center().x(), r.bottom() - 2));
    p.drawArc(QRectF(r.center().x() - 6, r.top() + 1, 6, 5), 0, 180 * 16);
    p.drawArc(QRectF(r.center().x(), r.top() + 1, 6, 5), 0, 180 * 16);
}

void bell(QPainter &p, const QRectF &r)
{
    QPainterPath body;
    body.moveTo(r.left() + 4, r.bottom() - 5);
    body.cubicTo(r.left() + 6, r.bottom() - 8, r.left() + 4, r.top() + 3, r.center().x(), r.top() + 3);
    body.cubicTo(r.right() - 4, r.top() + 3, r.right() - 6, r.bottom() - 8, r.right() - 4, r.bottom() - 5);
    body.closeSubpath();
    p.drawPath(body);
    p.drawEllipse(QPointF(r.center().x(), r.bottom() - 3), 1.5, 1.5);
}

void magnifier(QPainter &p, const QRectF &r)
{
    p.drawEllipse(QRectF(r.left() + 3, r.top() + 3, 10, 10));
    p.drawLine(QPointF(r.left() + 12, r.top() + 12), QPointF(r.right() - 3, r.bottom() - 3));
}

void exitMagnifier(QPainter &p, const QRectF &r)
{
    magnifier(p, r);
    p.drawLine(QPointF(r.left() + 6, r.top() + 6), QPointF(r.left() + 10, r.top() + 10));
    p.drawLine(QPointF(r.left() + 10, r.top() + 6), QPointF(r.left() + 6, r.top() + 10));
}

void bin(QPainter &p, const QRectF &r)
{
    p.drawLine(QPointF(r.left() + 3, r.top() + 5), QPointF(r.right() - 3, r.top() + 5));
    p.drawRect(QRectF(r.center().x() - 2, r.top() + 2, 4, 3));
    p.drawRoundedRect(r.adjusted(5, 6, -5, -2), 1, 1);
    p.drawLine(QPointF(r.center().x(), r.top() + 9), QPointF(r.center().x(), r.bottom() - 5));
}

// In a 20 pixel square the closed shackle's arc ends at y 8 and both legs reach the body's top at
// 9. Open, it moves 4 right and 1 up and loses its left leg, so its left end hangs free at (9, 7).
void padlock(QPainter &p, const QRectF &r, bool isOpen)
{
    p.drawRoundedRect(r.adjusted(3, 9, -3, -2), 2, 2);
    const QRectF shackle(r.center().x() - 5, r.top() + 2, 10, 12);
    p.drawArc(isOpen ? shackle.translated(4, -1) : shackle, 0, 180 * 16);
    if (!isOpen)
        p.drawLine(shackle.left(), shackle.center().y(), shackle.left(), r.top() + 9);
    p.drawLine(QPointF(shackle.right() + (isOpen ? 4 : 0), shackle.center().y() - (isOpen ? 1 : 0)),
               QPointF(shackle.right() + (isOpen ? 4 : 0), r.top() + (isOpen ? 7 : 9)));
}

// Colour and glyph are captured by value because the returned function can outlive the arguments
// it was built from. Setting the brush to none keeps closed shapes as outlines.
Glyph stroked(const QColor &colour, const Glyph &glyph)
{
    return [colour, glyph](QPainter &p, const QRectF &r) {
        p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        glyph(p, r);
    };
}

// `name`.png in `normal`, `name`_hover.png in blue.
bool writePair(const QString &folder, const QString &name, const QColor &normal, const Glyph &glyph)
{
    // Here && does stop early: when the normal picture can't be saved, the hover one is not tried.
    return save(folder + name + ".png", 20, 20, stroked(normal, glyph))
           && save(folder + name + "_hover.png", 20, 20, stroked(kHoverBlue, glyph));
}

bool writeTools(const QString &folder, const QColor &normal, bool isHomePage)
{
    bool ok = writePair(folder, "image", normal, picture);
    ok = writePair(folder, "cutting", normal, scissors) && ok;
    ok = writePair(folder, "voice", normal, microphone) && ok;
    ok = writePair(folder, "clear", normal, bin) && ok;
    ok = writePair(folder, "unlock", normal, [](QPainter &p, const QRectF &r) { padlock(p, r, true); }) && ok;
    ok = writePair(folder, "lock", kHoverBlue, [](QPainter &p, const QRectF &r) { padlock(p, r, false); }) && ok;
    // These two names don't follow the name and name_hover pattern, so writePair can't produce
    // them.
    ok = save(folder + "search_msg.png", 20, 20, stroked(normal, magnifier)) && ok;
    ok = save(folder + "search_hover.png", 20, 20, stroked(kHoverBlue, magnifier)) && ok;
    if (!isHomePage)
        return ok;
    ok = writePair(folder, "gift", normal, gift) && ok;
    ok = writePair(folder, "notification", normal, bell) && ok;
    ok = save(folder + "exit_search.png", 20, 20, stroked(kHoverBlue, exitMagnifier)) && ok;
    // The normal picture is already in the hover blue, so hovering needs a darker shade to be
    // seen.
    ok = save(folder + "exit_search_hover.png", 20, 20, stroked(kHoverBlue.darker(130), exitMagnifier)) && ok;
    ok = save(folder + "search.png", 22, 22, stroked(QColor(170, 170, 170), magnifier)) && ok;
    return ok;
}

// The card's frame: a white rounded card with a thin border and a pointed corner at the
// sender's side.
bool writeCard(const QString &path, bool right)
{
    return save(path, 370, 134, [right](QPainter &p, const QRectF &r) {
        QPainterPath card;
        card.addRoundedRect(r.adjusted(right ? 1 : 8, 1, right ? -8 : -1, -1), 8, 8);
        QPainterPath corner;
        // The corner starts one pixel inside the card's edge (361 against 362 on the right, 9
        // against 8 on the left), so the two shapes overlap and united() leaves no border line
        // between them.
        const qreal x = right ? r.right() - 9 : r.left() + 9;
        corner.moveTo(x, 14);
        corner.lineTo(right ? r.right() - 1 : r.left() + 1, 10);
        corner.lineTo(x, 24);
        p.setPen(QPen(QColor(226, 226, 226), 1));
        p.setBrush(Qt::white);
        p.drawPath(card.united(corner));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(66, 211, 255, 40));
        // A tinted footer strip, one pixel inside the border: y 100 to 132, and x 2 to 361 for the
        // right card or 9 to 368 for the left.
        p.drawRect(QRectF(r.left() + (right ? 2 : 9), r.bottom() - 34, r.width() - 11, 32));
    });
}

bool writeLogo(const QString &path)
{
    return save(path, 91, 84, [](QPainter &p, const QRectF &r) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(102, 102, 102));
        p.drawRoundedRect(QRectF(r.left() + 8, r.top() + 6, 75, 56), 14, 14);
        QPainterPath tail;
        // The tail's upper points lie inside the bubble, which ends at y 62; with the same fill
        // and no pen, the overlap leaves no seam.
        tail.moveTo(r.left() + 24, r.top() + 58);
        tail.lineTo(r.left() + 18, r.bottom() - 6);
        tail.lineTo(r.left() + 38, r.top() + 60);
        p.drawPath(tail);
        p.setBrush(QColor(74, 75, 82));
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(r.left() + 28 + 17 * i, r.top() + 34), 5, 5);
    });
}

} // namespace

bool writeChatToolPictures(const QString &res)
{
    bool ok = writeTools(res + "home_page/chat/", QColor(153, 153, 153), true);
    ok = writeTools(res + "classroom/chat/", QColor(200, 200, 200), false) && ok;
    ok = writeCard(res + "home_page/chat/AllSharp_left.png", false) && ok;
    ok = writeCard(res + "home_page/chat/AllSharp_right.png", true) && ok;
    ok = writeLogo(res + "home_page/chat/logo.png") && ok;
    return ok;
}
