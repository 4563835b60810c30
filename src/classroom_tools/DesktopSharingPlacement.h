#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the desktop-sharing window and its tool bar go: as a bar alone at the top centre
// of the screen, or as a drawing layer over the whole available desktop with the bar
// centred at its top. Pure; the window places itself from the result.
class DesktopSharingPlacement
{
public:
    struct Layout
    {
        QRect window;   // screen coordinates
        QPoint bar;     // the tool bar's top-left inside the window
    };

    // `available` is the primary screen's available area, `bar` the tool bar's size.
    static Layout toolbar(const QRect &available, const QSize &bar);
    static Layout layer(const QRect &available, const QSize &bar);
};
