#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QWidget;
class QMouseEvent;

// Lets the user drag a frameless window: install it on the window or on its title area.
// With a bounds widget, a window dropped so that it would uncover part of the bounds
// snaps back to cover them (used for pictures larger than their view). The filter never
// consumes an event: the watched widget still gets every one.
class FilterDrag : public QObject
{
    Q_OBJECT
public:
    // window is the widget that moves and the filter's parent; bounds may be null.
    FilterDrag(QWidget *window, QWidget *bounds = nullptr);

    void disableDrag() { m_isDisabled = true; }
    void enableDrag() { m_isDisabled = false; }

signals:
    // Every mouse release the filter sees, whichever button.
    void signal_MouseButtonRelease();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onPress(const QMouseEvent *event);
    void onMove(const QMouseEvent *event);
    void onRelease(const QMouseEvent *event);
    void keepInsideBounds(const QPoint &releaseGlobalPos);

    QWidget *m_window = nullptr;
    bool m_isPressed = false;
    QPoint m_pressOffset;   // mouse global position minus the window's position
    QPointer<QWidget> m_bounds;
    bool m_isDisabled = false;
};
