/*
 * Computes the size of a dragged rectangle and the places of the bar and label around it, from its
 * arguments alone.
 */
#include "classroom_tools/SelectionGeometry.h"

#include <QtGlobal>

namespace {

// `extent` from `start` to `end`, or no room at all when the end lies before 0.
int dragExtent(int start, int end)
{
    // A pointer beyond the left or top edge counts as 0: from 300 to -5 gives -300, not -305.
    return end < 0 ? -start : end - start;
}

QPoint keptInside(const QPoint &topLeft, const QSize &size, const QSize &window)
{
    // The inner qMax keeps the upper bound from falling below 0, so something larger than the
    // window is placed at 0.
    return {qBound(0, topLeft.x(), qMax(0, window.width() - size.width())),
            qBound(0, topLeft.y(), qMax(0, window.height() - size.height()))};
}

} // namespace

QSize SelectionGeometry::dragSize(const QPoint &origin, const QPoint &pointer, const QSize &window)
{
    return {dragExtent(origin.x(), qMin(pointer.x(), window.width())),
            dragExtent(origin.y(), qMin(pointer.y(), window.height()))};
}

SelectionGeometry::Placement SelectionGeometry::place(const QRect &selection, const QSize &bar, const QSize &label,
                                                      const QSize &window)
{
    const int x = selection.x();
    const int y = selection.y();
    const int w = selection.width();
    const int h = selection.height();
    QPoint barAt(x + w - bar.width(), y + h);
    // Touching the bottom edge counts as reaching it. In a window 1080 high, a selection at y 900
    // with height 150 and a bar of 40 gives 1090, so the bar moves up to 1050 - 40 = 1010.
    if (y + bar.height() + h >= window.height())
        barAt = QPoint(w < bar.width() ? x : x + w - bar.width(), y + h - bar.height());
    return {keptInside(barAt, bar, window), keptInside(QPoint(x, y - label.height()), label, window)};
}
