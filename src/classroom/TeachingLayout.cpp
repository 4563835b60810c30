/*
 * Splits a page into rectangles by the number of windows, and closes the gaps in the list of their
 * keys.
 */
#include "classroom/TeachingLayout.h"

QVector<QRect> TeachingLayout::geometry(int n, int width, int height)
{
    const int w = width / 2;
    const int h = height / 2;
    switch (n) {
    case 1:
        return {QRect(0, 0, width, height)};
    case 2:
        return {QRect(0, 0, w, height), QRect(w, 0, w, height)};
    case 3:
        return {QRect(0, 0, w, height), QRect(w, 0, w, h), QRect(w, h, w, h)};
    case 4:
        // Window 2 stays at the bottom right as with three windows; window 3 takes the lower half
        // of window 0's former place.
        return {QRect(0, 0, w, h), QRect(w, 0, w, h), QRect(w, h, w, h), QRect(0, h, w, h)};
    default:
        return {};
    }
}

QStringList TeachingLayout::compacted(const QStringList &windowKeys)
{
    QStringList keys;
    for (const QString &key : windowKeys) {
        if (!key.isEmpty())
            keys << key;
    }
    // "a", "", "b" becomes "a", "b", "", ""; a fifth key is cut off below.
    while (keys.size() < kWindows)
        keys << QString();
    return keys.mid(0, kWindows);
}
