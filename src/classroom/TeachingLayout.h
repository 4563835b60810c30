#pragma once

#include <QRect>
#include <QStringList>
#include <QVector>

// The teaching page's windows: where the first n visible ones sit on a page of W × H,
// clockwise from the top left, and how the occupied ones close ranks. Pure.
class TeachingLayout
{
public:
    static constexpr int kWindows = 4;

    // The rectangles of windows 0 … n-1; empty (nothing changes) for n outside 1 … 4.
    static QVector<QRect> geometry(int n, int width, int height);
    // The windows' keys (empty for vacant ones) after the occupied ones moved to the
    // front in their order; always kWindows entries.
    static QStringList compacted(const QStringList &windowKeys);
};
