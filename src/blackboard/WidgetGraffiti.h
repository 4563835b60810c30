#pragma once

#include <QPixmap>
#include <QWidget>

// The plain surface behind the chat picture viewer's picture: black wherever the picture
// does not cover it. It has no tools and no outputs; mouse events that reach it end here
// (an event filter the viewer installs still sees them first). GUI thread only.
class WidgetGraffiti : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetGraffiti(QWidget *parent = nullptr);
    ~WidgetGraffiti() override;

    // Null until the surface first gets a size.
    const QPixmap &canvas() const { return m_Canvas; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPixmap m_Canvas;
};
