#include "ShadowPictures.h"

#include <QImage>

namespace {

constexpr int kBand = 5;
// Alpha across an edge, from the window's outer edge inwards.
constexpr int kEdgeAlphaA[kBand] = {5, 14, 29, 48, 74};
constexpr int kEdgeAlphaB[kBand] = {5, 15, 29, 49, 74};
// Alpha of a corner, rows and columns counted from the pixel next to the content
// outwards; the pixel at the window's very corner is 0.
constexpr int kCornerAlpha[kBand][kBand] = {
    {47, 31, 18, 9, 3},
    {31, 20, 12, 6, 2},
    {18, 12, 7, 3, 1},
    {9, 6, 3, 2, 1},
    {3, 2, 1, 1, 0},
};
const QRgb kGreyA = qRgb(167, 167, 166);
const QRgb kGreyB = qRgb(168, 167, 167);

QRgb withAlpha(QRgb grey, int alpha)
{
    return qRgba(qRed(grey), qGreen(grey), qBlue(grey), alpha);
}

// innerAtRight / innerAtBottom: on which side of the picture the window's content lies.
QImage corner(bool innerAtRight, bool innerAtBottom, QRgb grey)
{
    QImage image(kBand, kBand, QImage::Format_ARGB32);
    for (int y = 0; y < kBand; ++y) {
        for (int x = 0; x < kBand; ++x) {
            const int fromInnerX = innerAtRight ? kBand - 1 - x : x;
            const int fromInnerY = innerAtBottom ? kBand - 1 - y : y;
            image.setPixel(x, y, withAlpha(grey, kCornerAlpha[fromInnerY][fromInnerX]));
        }
    }
    return image;
}

// A vertical edge (5 × 1) or a horizontal one (1 × 5); outerFirst: the outer edge is
// at x = 0 or y = 0.
QImage edge(bool isVertical, bool outerFirst, const int (&alpha)[kBand], QRgb grey)
{
    QImage image(isVertical ? kBand : 1, isVertical ? 1 : kBand, QImage::Format_ARGB32);
    for (int i = 0; i < kBand; ++i) {
        const int fromOuter = outerFirst ? i : kBand - 1 - i;
        const QRgb pixel = withAlpha(grey, alpha[fromOuter]);
        image.setPixel(isVertical ? i : 0, isVertical ? 0 : i, pixel);
    }
    return image;
}

} // namespace

bool writeShadowPictures(const QString &folder)
{
    const struct { const char *name; QImage image; } pictures[] = {
        {"square_left_top.png", corner(true, true, kGreyA)},
        {"square_right_top.png", corner(false, true, kGreyA)},
        {"square_left_bottom.png", corner(true, false, kGreyB)},
        {"square_right_bottom.png", corner(false, false, kGreyB)},
        {"horizontal_left.png", edge(true, true, kEdgeAlphaA, kGreyA)},
        {"horizontal_right.png", edge(true, false, kEdgeAlphaB, kGreyB)},
        {"fillet_vertical_top.png", edge(false, true, kEdgeAlphaA, kGreyA)},
        {"fillet_vertical_bottom.png", edge(false, false, kEdgeAlphaB, kGreyB)},
    };
    bool ok = true;
    for (const auto &picture : pictures)
        ok = picture.image.save(folder + QLatin1String(picture.name), "PNG") && ok;
    return ok;
}
