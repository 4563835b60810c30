#include "classroom_tools/DesktopSharingPlacement.h"

namespace {

// Both the window on the screen and the bar in the window sit at the top, centred.
int centred(int outerWidth, int innerWidth)
{
    return (outerWidth - innerWidth) / 2;
}

} // namespace

DesktopSharingPlacement::Layout DesktopSharingPlacement::toolbar(const QRect &available, const QSize &bar)
{
    return {QRect(QPoint(centred(available.width(), bar.width()), 0), bar), QPoint(0, 0)};
}

DesktopSharingPlacement::Layout DesktopSharingPlacement::layer(const QRect &available, const QSize &bar)
{
    const QSize window = available.size();
    return {QRect(QPoint(centred(available.width(), window.width()), 0), window),
            QPoint(centred(window.width(), bar.width()), 0)};
}
