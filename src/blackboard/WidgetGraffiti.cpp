#include "blackboard/WidgetGraffiti.h"

#include "blackboard/BoardFiles.h"

#include <QDebug>
#include <QDir>
#include <QPainter>
#include <QResizeEvent>

WidgetGraffiti::WidgetGraffiti(QWidget *parent)
    : QWidget(parent)
{
    // The viewer's pictures may be saved there; a failure does not stop the viewer.
    QDir().mkpath(BoardFiles::tempFolder());
}

WidgetGraffiti::~WidgetGraffiti()
{
    qDebug() << "WidgetGraffiti::~WidgetGraffiti";
}

void WidgetGraffiti::paintEvent(QPaintEvent *event)
{
    if (!m_Canvas.isNull()) {
        m_Canvas.fill(Qt::black);
        QPainter painter(this);
        painter.drawPixmap(0, 0, m_Canvas);
    }
    QWidget::paintEvent(event);
}

void WidgetGraffiti::resizeEvent(QResizeEvent *event)
{
    m_Canvas = QPixmap(event->size());
    QWidget::resizeEvent(event);
}

// The surface swallows the mouse: the viewer's window must not move or react underneath.
void WidgetGraffiti::mousePressEvent(QMouseEvent *) {}
void WidgetGraffiti::mouseMoveEvent(QMouseEvent *) {}
void WidgetGraffiti::mouseReleaseEvent(QMouseEvent *) {}
