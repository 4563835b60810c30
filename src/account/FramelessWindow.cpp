/*
 * Turns an ordinary widget into a frameless, translucent window and installs a FilterDrag on the
 * area the user drags it by.
 */
#include "FramelessWindow.h"

#include "core/FilterDrag.h"

#include <QWidget>

void SetupFramelessWindow(QWidget *window, QWidget *dragArea)
{
    // The hints are OR-ed onto the flags the window already has, so its window type is kept.
    // setWindowFlags hides a visible widget, so call this before show().
    window->setWindowFlags(window->windowFlags() | Qt::FramelessWindowHint
                           | Qt::WindowMinimizeButtonHint);
    window->setAttribute(Qt::WA_TranslucentBackground);
    (dragArea ? dragArea : window)->installEventFilter(new FilterDrag(window));
}
