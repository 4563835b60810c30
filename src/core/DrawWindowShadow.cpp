#include "DrawWindowShadow.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

// Width of the shadow band in pixels; the pictures are made for it.
static constexpr int kShadowPx = 5;

void DrawWindowShadow(QWidget *window, QPainter &painter)
{
    // QPixmap keeps loaded resource pictures in its cache, so a repaint reads no file.
    const QPixmap left(":/res/shadow/horizontal_left.png");
    const QPixmap right(":/res/shadow/horizontal_right.png");
    const QPixmap top(":/res/shadow/fillet_vertical_top.png");
    const QPixmap bottom(":/res/shadow/fillet_vertical_bottom.png");
    const QPixmap leftTop(":/res/shadow/square_left_top.png");
    const QPixmap rightTop(":/res/shadow/square_right_top.png");
    const QPixmap leftBottom(":/res/shadow/square_left_bottom.png");
    const QPixmap rightBottom(":/res/shadow/square_right_bottom.png");

    const int w = window->width();
    const int h = window->height();
    const int s = kShadowPx;
    painter.drawPixmap(0, 0, leftTop);
    painter.drawPixmap(w - s, 0, rightTop);
    painter.drawPixmap(0, h - s, leftBottom);
    painter.drawPixmap(w - s, h - s, rightBottom);

    // A window of 2 × 5 pixels or less has no edge left between its corners.
    if (h > 2 * s) {
        painter.drawPixmap(0, s, s, h - 2 * s, left);
        painter.drawPixmap(w - s, s, s, h - 2 * s, right);
    }
    if (w > 2 * s) {
        painter.drawPixmap(s, 0, w - 2 * s, s, top);
        painter.drawPixmap(s, h - s, w - 2 * s, s, bottom);
    }
}
