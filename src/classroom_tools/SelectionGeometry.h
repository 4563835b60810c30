#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the screenshot windows put the selected rectangle, its operation bar and its size
// label. Pure: window coordinates in, window coordinates out.
class SelectionGeometry
{
public:
    struct Placement
    {
        QPoint bar;    // top-left of the operation bar
        QPoint label;  // top-left of the size label
    };

    // The size of a rectangle dragged from `origin` to `pointer`. The pointer is held to
    // the window's right and bottom edges; a rectangle grows only to the right and down,
    // so a drag up or to the left gives an empty (zero or negative) size.
    static QSize dragSize(const QPoint &origin, const QPoint &pointer, const QSize &window);

    // The bar right-aligned under the selection and the label just above its left end.
    // When the bar would reach the window's bottom edge it goes into the selection's
    // lower edge, left-aligned when the selection is narrower than the bar. Both are then
    // kept inside the window: a narrow selection near the left edge would otherwise push
    // the bar's check boxes off the screen.
    static Placement place(const QRect &selection, const QSize &bar, const QSize &label, const QSize &window);
};
