/*
 * Lays a dimming child over the parent's rectangle; the geometry is taken only in cover(), so a
 * later resize needs another call.
 */
#include "core/WindowMask.h"

const char *const WindowMask::kObjectName = "WindowMask";

WindowMask::WindowMask(QWidget *window, int inset) : QWidget(window), m_inset(inset)
{
    setObjectName(kObjectName);
    setStyleSheet("background-color: rgba(0, 0, 0, 0.6);");
    hide();
}

void WindowMask::cover()
{
    // A 400 by 300 window with inset 10 gets a 380 by 280 mask at (10, 10).
    setGeometry(parentWidget()->rect().adjusted(m_inset, m_inset, -m_inset, -m_inset));
    raise();
    show();
}
