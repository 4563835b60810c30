#pragma once

#include <QColor>
#include <QPoint>
#include <QVector>

// One freehand stroke of the desktop-sharing pen: the points in window coordinates in
// the order the mouse passed them, with the width and colour current when it began.
struct DesktopStroke
{
    QVector<QPoint> points;
    int width = 1;
    QColor colour;
};
