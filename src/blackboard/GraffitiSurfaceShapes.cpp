// The stored shapes told to a member who joins a running class, and rebuilt there.
#include "blackboard/GraffitiSurface.h"

#include "core/LoginState.h"
#include "core/RoomMessage.h"

#include <QJsonArray>

// Answers the requester alone. The pen state goes first, then one message for each stored shape in
// painting order, so that later shapes lie over earlier ones there too. A line still being drawn
// is in m_CurShape, not in m_Shapes, and is left out.
void GraffitiSurface::McuJson_108(const QJsonObject &obj)
{
    const QString requester = obj.value("sendUserId").toString();
    send(BoardMessage::penState(g_nUserId, m_PenColor, m_PenWidth), requester);
    for (const GraffitiShape &shape : qAsConst(m_Shapes))
        send(BoardMessage::storedShape(g_nUserId, ShapeToJson(shape)), requester);
}

// Numbers travel as strings. The pen values are written for every shape, and a type other than
// line or words gets nothing more than these three entries.
QJsonObject GraffitiSurface::ShapeToJson(const GraffitiShape &shape) const
{
    QJsonObject description{{"shapeType", QString::number(shape.shapeType)},
                            {"shapeColor", BoardMessage::penColour(shape.pen.color())},
                            {"lineWidth", QString::number(shape.pen.width())}};
    if (shape.shapeType == GraffitiShape::Line) {
        QJsonArray points;
        for (const QPointF &point : shape.points)
            points.append(QJsonObject{{"x", BoardMessage::proportion(float(point.x()))},
                                      {"y", BoardMessage::proportion(float(point.y()))}});
        description.insert("points", points);
    } else if (shape.shapeType == GraffitiShape::Words) {
        const QPointF topLeft = shape.points.isEmpty() ? QPointF() : shape.points.first();
        // Sizes are sent as shares of this surface, so the receiver can scale to its own: words
        // 200 pixels wide on a surface 800 wide give 0.25. A surface without width or height gives
        // 0 instead of a division by zero.
        const float w = width() > 0 ? float(shape.pixmap.width()) / float(width()) : 0.0f;
        const float h = height() > 0 ? float(shape.pixmap.height()) / float(height()) : 0.0f;
        // The pixels are not sent; file name and uploader let the receiver find or download the
        // picture.
        description.insert("fileName", shape.fileName);
        description.insert("x", BoardMessage::proportion(float(topLeft.x())));
        description.insert("y", BoardMessage::proportion(float(topLeft.y())));
        description.insert("xProportion", BoardMessage::proportion(w));
        description.insert("yProportion", BoardMessage::proportion(h));
        description.insert("fileUploaderUserId", QString::number(shape.fileUploaderUserId));
    }
    return description;
}

// Takes one description made by ShapeToJson. Unknown shape types are ignored.
void GraffitiSurface::McuJson_109(const QJsonObject &obj)
{
    const QJsonObject description = obj.value("content").toObject();
    switch (RoomMessage::number(description, "shapeType")) {
    case GraffitiShape::Line:
        addLineShape(description);
        break;
    case GraffitiShape::Words:
        // May finish later, when the picture has to be downloaded first.
        showWordsPicture(description);
        break;
    default:
        break;
    }
}

void GraffitiSurface::addLineShape(const QJsonObject &description)
{
    m_CurShape.shapeType = GraffitiShape::Line;
    m_CurShape.pen.setWidth(BoardMessage::readPenWidth(description, "lineWidth"));
    m_CurShape.pen.setColor(BoardMessage::readColour(description.value("shapeColor")));
    m_CurShape.points.clear();
    for (const QJsonValue &value : description.value("points").toArray())
        m_CurShape.points.append(BoardMessage::readPoint(value.toObject()));
    appendShape(m_CurShape);
    // Points left in m_CurShape count as a line in progress, which the operator's next mouse move
    // would extend.
    m_CurShape.points.clear();
}
