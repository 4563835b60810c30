#pragma once

#include <QColor>
#include <QPen>
#include <QPixmap>
#include <QPointF>
#include <QString>
#include <QVector>

// One line or words picture of a drawing surface. Points are proportions of the surface's
// canvas, so a shape follows the canvas when the surface changes size. A plain value.
struct GraffitiShape
{
    enum Type { Line = 1, Words = 11 };

    QVector<QPointF> points;
    int shapeType = Line;
    QPen pen = defaultPen();
    QString fileName;            // words picture: its name on the file server
    QPixmap pixmap;              // words picture: already scaled for this surface
    int fileUploaderUserId = -1; // words picture: who uploaded it

    static QPen defaultPen() { return QPen(QColor(255, 0, 0, 255), 1); }
};
