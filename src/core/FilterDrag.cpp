/*
 * Turns left-button drags seen by the event filter into moves of m_window. A press stores the
 * mouse's distance from the window's corner, moves keep that distance, and a release ends the
 * drag, after pulling the window back over m_bounds if there is one.
 */
#include "FilterDrag.h"

#include <QMouseEvent>
#include <QWidget>

FilterDrag::FilterDrag(QWidget *window, QWidget *bounds)
    : QObject(window), m_window(window), m_bounds(bounds)
{
}

bool FilterDrag::eventFilter(QObject *watched, QEvent *event)
{
    if (m_isDisabled)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        onPress(static_cast<QMouseEvent *>(event));
        break;
    case QEvent::MouseMove:
        onMove(static_cast<QMouseEvent *>(event));
        break;
    case QEvent::MouseButtonRelease:
        onRelease(static_cast<QMouseEvent *>(event));
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void FilterDrag::onPress(const QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_isPressed = true;
    // For a child widget pos() counts from its parent, so the offset also absorbs the parent's
    // origin.
    m_pressOffset = event->globalPos() - m_window->pos();
}

void FilterDrag::onMove(const QMouseEvent *event)
{
    if (!m_isPressed)
        return;
    m_window->move(event->globalPos() - m_pressOffset);
    // Changes nothing if the window went where asked; otherwise the drag continues from where it
    // really is.
    m_pressOffset = event->globalPos() - m_window->pos();
}

void FilterDrag::onRelease(const QMouseEvent *event)
{
    if (m_isPressed && m_bounds)
        keepInsideBounds(event->globalPos());
    m_isPressed = false;
    emit signal_MouseButtonRelease();
}

void FilterDrag::keepInsideBounds(const QPoint &releaseGlobalPos)
{
    // With bounds 400 wide and a window 600 wide, left may run from -200 to 0: a drop at 30 goes
    // to 0, and one at -250 has its right edge at 350 and goes to -200.
    const int left = releaseGlobalPos.x() - m_pressOffset.x();
    const int top = releaseGlobalPos.y() - m_pressOffset.y();
    const int right = left + m_window->width();
    const int bottom = top + m_window->height();
    if (left > 0)
        m_window->move(0, m_window->y());
    if (top > 0)
        m_window->move(m_window->x(), 0);
    if (right < m_bounds->width())
        m_window->move(m_bounds->width() - m_window->width(), m_window->y());
    if (bottom < m_bounds->height())
        m_window->move(m_window->x(), m_bounds->height() - m_window->height());
}
