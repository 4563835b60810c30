// The drawing surface's lines and words pictures: messages that change them, painting.
#include "blackboard/GraffitiSurface.h"

#include "blackboard/BoardGeometry.h"
#include "core/DownloadZt.h"
#include "core/LoginState.h"
#include "core/ReplyNotice.h"
#include "core/RoomMessage.h"
#include "core/UploadZt.h"

#include <QDialog>
#include <QPainter>
#include <QResizeEvent>
#include <QTextEdit>
#include <QTransform>

GraffitiSurface::GraffitiSurface(QWidget *parent)
    : QWidget(parent)
{
    // The laser follows the hovering mouse.
    setMouseTracking(true);
}

GraffitiSurface::~GraffitiSurface() = default;

// Must run before the methods that clear or reset the surface, because they hide the editor
// without testing the pointer.
void GraffitiSurface::setWordsEditor(QTextEdit *editor)
{
    m_WordsEditor = editor;
    m_WordsEditor->hide();
}

bool GraffitiSurface::isNoLaser(QPointF point)
{
    return qAbs(point.x() - kNoLaser.x()) <= 1e-12 && qAbs(point.y() - kNoLaser.y()) <= 1e-12;
}

bool GraffitiSurface::isOperator() const
{
    return g_nOperatorUserId == g_nUserId;
}

bool GraffitiSurface::isWordsEditorShown() const
{
    // isHidden() rather than isVisible(): the editor still counts as open while the window around
    // it is not on screen.
    return m_WordsEditor && !m_WordsEditor->isHidden();
}

void GraffitiSurface::send(const QJsonObject &message, const QString &receiver)
{
    emit signal_send_graffiti(message, receiver);
}

// Use this when finished content changes or disappears. It only marks m_Canvas as outdated and
// schedules a paint, so several calls before the next paint event cost one rebuild. A plain
// update() keeps the painted canvas.
void GraffitiSurface::repaintAll()
{
    m_IsCanvasStale = true;
    update();
}

void GraffitiSurface::appendShape(const GraffitiShape &shape)
{
    m_Shapes.append(shape);
    // A current canvas receives just the new shape on top, the same place it takes in a full
    // rebuild, so adding one does not repaint all the others. With an outdated canvas the shape
    // waits in m_Shapes for paintFinished.
    if (!m_IsCanvasStale && m_Canvas.size() == size() && !m_Canvas.isNull()) {
        QPainter painter(&m_Canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        paintShape(painter, shape);
    }
    update();
}

QPixmap GraffitiSurface::rotated(const QPixmap &picture, int angle)
{
    if (picture.isNull() || angle == 0)
        return picture;
    // A quarter turn swaps the sides, 800 x 600 becoming 600 x 800, so sizes must be taken from
    // the returned picture.
    return picture.transformed(QTransform().rotate(angle), Qt::SmoothTransformation);
}

// Drops what was drawn but leaves the picture, its name and its angle alone, unlike GraffitiInit.
void GraffitiSurface::clearAfterPicture()
{
    m_Shapes.clear();
    resetCurShape();
    m_WordsEditor->hide();
    repaintAll();
}

// The message is not read and only the cause is passed on, so a new angle has to reach the surface
// by another way.
void GraffitiSurface::McuJson_73(const QJsonObject &)
{
    showPicture(PictureCause::Rotation);
}

void GraffitiSurface::turnPicture()
{
    showPicture(PictureCause::Rotation);
}

void GraffitiSurface::McuJson_76(const QPixmap &picture, const QString &fileName, int uploaderUserId,
                                 int rotateAngle)
{
    takeOver(picture, fileName, uploaderUserId, rotateAngle, PictureCause::TakeOver);
}

void GraffitiSurface::ScaleSwitch(const QPixmap &picture, const QString &fileName, int uploaderUserId,
                                  int rotateAngle)
{
    takeOver(picture, fileName, uploaderUserId, rotateAngle, PictureCause::ScaleSwitch);
}

void GraffitiSurface::takeOver(const QPixmap &picture, const QString &fileName, int uploaderUserId,
                               int rotateAngle, PictureCause cause)
{
    // The fields are set before showPicture because that call receives only the cause, not the new
    // picture.
    m_Picture = picture;
    m_FileName = fileName;
    m_FileUploaderUserId = uploaderUserId;
    m_RotateAngle = rotateAngle;
    showPicture(cause);
}

// Resets this surface only; nothing is sent to other members.
void GraffitiSurface::GraffitiInit()
{
    m_WordsEditor->hide();
    m_ShowPicture = QPixmap();
    m_Picture = QPixmap();
    m_Shapes.clear();
    resetCurShape();
    m_RotateAngle = 0;
    m_FileName.clear();
    m_FileUploaderUserId = -1;
    repaintAll();
}

void GraffitiSurface::ToolClear()
{
    // Without finished shapes there is neither a question nor a message.
    if (m_Shapes.isEmpty())
        return;
    // The question belongs to the board's window: it ends unanswered with the classroom.
    if (!ReplyNotice::ask(QStringLiteral("清空后无法恢复！"), QStringLiteral("确定"), QStringLiteral("取消"),
                          qobject_cast<QDialog *>(window())))
        return;
    m_WordsEditor->hide();
    m_Shapes.clear();
    resetCurShape();
    repaintAll();
    send(BoardMessage::operation(g_nUserId, BoardMessage::OperationClear));
}

void GraffitiSurface::Revoke()
{
    // With the words editor open, undo only closes it. Its text is not a shape yet, so no shape is
    // removed and other boards are told nothing.
    if (isWordsEditorShown()) {
        m_WordsEditor->hide();
        return;
    }
    if (m_Shapes.isEmpty())
        return;
    resetCurShape();
    m_Shapes.removeLast();
    repaintAll();
    // Sent only when a shape was really removed here. Receivers drop their own last shape, so the
    // lists must hold the same shapes in the same order.
    send(BoardMessage::operation(g_nUserId, BoardMessage::OperationUndo));
}

void GraffitiSurface::McuJson_100(const QJsonObject &obj)
{
    switch (RoomMessage::number(obj, "content")) {
    case BoardMessage::StrokeStart:
        m_CurShape.points.clear();
        m_CurShape.points.append(BoardMessage::readPoint(obj));
        m_CurShape.shapeType = GraffitiShape::Line;
        // The pen is fixed when the line starts, so a later change of width or colour does not
        // alter a line already under way.
        m_CurShape.pen.setWidth(m_PenWidth);
        m_CurShape.pen.setColor(m_PenColor);
        break;
    case BoardMessage::StrokeNext:
        m_CurShape.points.append(BoardMessage::readPoint(obj));
        break;
    case BoardMessage::StrokeEnd:
        // The list takes its own copy, so the points can be cleared next. Left in place, they
        // would be painted again over the finished line.
        appendShape(m_CurShape);
        m_CurShape.points.clear();
        return;
    case BoardMessage::StrokeWords:
        showWordsPicture(obj);
        return;
    default:
        return;
    }
    // Only the line being drawn changed: the finished part stays as painted.
    update();
}

// Applies a received undo or clear without sending anything, so messages do not echo between
// boards; Revoke and ToolClear do the sending.
void GraffitiSurface::McuJson_103(const QJsonObject &obj)
{
    switch (RoomMessage::number(obj, "content")) {
    case BoardMessage::OperationUndo:
        if (m_Shapes.isEmpty())
            return;
        resetCurShape();
        m_Shapes.removeLast();
        break;
    case BoardMessage::OperationClear:
        m_Shapes.clear();
        resetCurShape();
        break;
    default:
        return;
    }
    repaintAll();
}

void GraffitiSurface::paintShape(QPainter &painter, const GraffitiShape &shape) const
{
    const qreal w = width();
    const qreal h = height();
    if (shape.shapeType == GraffitiShape::Line) {
        // Only width and colour are taken from the shape's pen; its other settings have no effect.
        // Point (0.5, 0.25) on an 800 x 600 surface is drawn at (400, 150).
        QPen pen;
        pen.setWidth(shape.pen.width());
        pen.setColor(shape.pen.color());
        painter.setPen(pen);
        QVector<QPointF> mapped;
        mapped.reserve(shape.points.size());
        for (const QPointF &point : shape.points)
            mapped.append(QPointF(point.x() * w, point.y() * h));
        painter.drawPolyline(mapped.constData(), mapped.size());
    } else if (shape.shapeType == GraffitiShape::Words && !shape.points.isEmpty() && !shape.pixmap.isNull()) {
        // Only the position follows the surface size. The pixmap is drawn at its own size and must
        // be scaled beforehand.
        painter.drawPixmap(QPointF(shape.points.first().x() * w, shape.points.first().y() * h), shape.pixmap);
    }
}

void GraffitiSurface::paintFinished()
{
    if (m_Canvas.size() != size())
        m_Canvas = QPixmap(size());
    // A surface without area has no pixmap to paint on. Returning here leaves the stale mark set,
    // so a later paint tries again.
    if (m_Canvas.isNull())
        return;
    // The order is the stacking: black ground, centred picture, then shapes from oldest to newest.
    // Removing a shape needs this full pass, since paint cannot be taken off the canvas.
    m_Canvas.fill(Qt::black);
    QPainter painter(&m_Canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_ShowPicture.isNull())
        painter.drawPixmap(BoardGeometry::centredOffset(m_ShowPicture.size(), size()), m_ShowPicture);
    for (const GraffitiShape &shape : qAsConst(m_Shapes))
        paintShape(painter, shape);
    m_IsCanvasStale = false;
}

void GraffitiSurface::paintEvent(QPaintEvent *event)
{
    if (m_IsCanvasStale || m_Canvas.size() != size())
        paintFinished();
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_Canvas);
    // The line in progress is painted over the canvas and not into it, so it can grow or be
    // dropped without a rebuild. A single point makes no line yet.
    if (m_CurShape.points.size() > 1) {
        painter.setRenderHint(QPainter::Antialiasing);
        paintShape(painter, m_CurShape);
    }
    // Ended before the base class runs, as a widget may have only one active painter.
    painter.end();
    QWidget::paintEvent(event);
}

void GraffitiSurface::resizeEvent(QResizeEvent *event)
{
    m_Canvas = QPixmap(event->size());
    // The new pixmap starts with undefined content, so it must be marked stale even though its
    // size already matches.
    m_IsCanvasStale = true;
    QWidget::resizeEvent(event);
}
