// The operator's input on a drawing surface: pen lines, words and the laser pointer.
#include "blackboard/GraffitiSurface.h"

#include "blackboard/BoardFiles.h"
#include "blackboard/BoardGeometry.h"
#include "core/LoginState.h"
#include "core/UploadZt.h"

#include <QDir>
#include <QMouseEvent>
#include <QTextEdit>

namespace {

// The words editor's looks while typing, and when rendered into the words picture.
const char *const kWordsEditingStyle =
    "QTextEdit{border:1px solid rgb(%1,%2,%3);background:transparent;font-family:'微软雅黑';font-size:%4pt;"
    "color:rgb(%5,%6,%7);}";
const char *const kWordsRenderStyle =
    "QTextEdit{border:0px;background:transparent;font-family:'微软雅黑';font-size:%1pt;color:rgb(%2,%3,%4);}";

// How long a words picture upload may stay without a report.
constexpr int kWordsUploadTimeoutMs = 5000;

} // namespace

void GraffitiSurface::mousePressEvent(QMouseEvent *event)
{
    if (!isOperator() || isDrawingBlocked() || m_Tool != 1)
        return;
    pressPen(event);
}

void GraffitiSurface::pressPen(QMouseEvent *event)
{
    m_CurShape.points.clear();
    if (event->button() != Qt::LeftButton || !BoardGeometry::isInsideCanvas(event->pos(), size()))
        return;
    m_CurShape.points.append(BoardGeometry::sentProportion(event->pos(), size()));
    m_CurShape.shapeType = GraffitiShape::Line;
    m_CurShape.pen.setWidth(m_PenWidth);
    m_CurShape.pen.setColor(m_PenColor);
}

void GraffitiSurface::mouseMoveEvent(QMouseEvent *event)
{
    if (!isOperator())
        return;
    // The laser is tested before the drag: it points also while the picture can be dragged.
    if (m_LaserOn) {
        moveLaser(event->pos());
        return;
    }
    if (isDrawingBlocked() || m_Tool != 1 || m_CurShape.points.isEmpty())
        return;
    const QPoint pinned = BoardGeometry::clampToCanvas(event->pos(), size());
    m_CurShape.points.append(BoardGeometry::sentProportion(pinned, size()));
    update();
}

void GraffitiSurface::moveLaser(QPoint position)
{
    QPointF point;
    if (!laserPointAt(position, point))
        return;
    m_LaserPoint = point;
    send(BoardMessage::laserOn(g_nUserId, point));
}

void GraffitiSurface::mouseReleaseEvent(QMouseEvent *event)
{
    if (!isOperator() || isDrawingBlocked() || event->button() != Qt::LeftButton)
        return;
    if (m_Tool == 1)
        releasePen();
    else if (m_Tool == 2)
        releaseWords(event->pos());
}

void GraffitiSurface::releasePen()
{
    // A click without a move stores nothing; its lone point goes too, so that hovering
    // with the pen (mouse tracking is on) draws nothing until the next press.
    if (m_CurShape.points.size() > 1) {
        appendShape(m_CurShape);
        sendStroke(m_CurShape);
    }
    m_CurShape.points.clear();
}

void GraffitiSurface::sendStroke(const GraffitiShape &shape)
{
    for (int i = 0; i < shape.points.size(); ++i) {
        const auto step = i == 0 ? BoardMessage::StrokeStart : BoardMessage::StrokeNext;
        send(BoardMessage::strokePoint(g_nUserId, step, shape.points.at(i)));
    }
    send(BoardMessage::strokeEnd(g_nUserId));
}

void GraffitiSurface::releaseWords(QPoint position)
{
    if (isWordsEditorShown()) {
        WordsOk();
        return;
    }
    m_CurShape.points.clear();
    if (!BoardGeometry::isInsideCanvas(position, size()))
        return;
    WordsStyle();
    m_WordsEditor->move(position);
    m_WordsEditor->clear();
    m_WordsEditor->setFocus();
    m_WordsEditor->show();
    m_CurShape.points.append(BoardGeometry::sentProportion(position, size()));
    m_CurShape.shapeType = GraffitiShape::Words;
}

void GraffitiSurface::WordsStyle()
{
    const QColor c = m_WordsColor;
    m_WordsEditor->setStyleSheet(QString::fromUtf8(kWordsEditingStyle)
                                     .arg(c.red())
                                     .arg(c.green())
                                     .arg(c.blue())
                                     .arg(m_WordsFontSize)
                                     .arg(c.red())
                                     .arg(c.green())
                                     .arg(c.blue()));
}

void GraffitiSurface::WordsOk()
{
    if (!isWordsEditorShown())
        return;
    setFocus();
    if (m_WordsEditor->toPlainText().isEmpty()) {
        m_WordsEditor->hide();
        return;
    }
    const QColor c = m_WordsColor;
    m_WordsEditor->setStyleSheet(
        QString::fromUtf8(kWordsRenderStyle).arg(m_WordsFontSize).arg(c.red()).arg(c.green()).arg(c.blue()));
    QPixmap words(m_WordsEditor->size());
    words.fill(Qt::transparent);
    m_WordsEditor->render(&words, QPoint(), QRegion(), QWidget::DrawChildren);
    m_WordsEditor->hide();
    GraffitiShape shape = m_CurShape;
    shape.pixmap = words;
    // The words picture waits with its upload: a press meanwhile starts a new shape.
    resetCurShape();
    uploadWords(shape);
}

void GraffitiSurface::uploadWords(const GraffitiShape &shape)
{
    const QString folder = BoardFiles::tempFolder();
    QDir().mkpath(folder);
    const QString path = folder + BoardFiles::uniqueName(QStringLiteral("png"));
    // A file that was not written makes the upload fail, which is reported there.
    shape.pixmap.save(path, "PNG");
    reportWordsTransfer(false);
    auto *uz = new UploadZt(unsigned(g_nRoomId), path, this, kWordsUploadTimeoutMs);
    m_WordsUploads.insert(uz, shape);
    connect(uz, &UploadZt::signal_UploadComplete, this, &GraffitiSurface::slot_uz_wo_UploadComplete);
}
