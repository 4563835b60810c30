/*
 * Converts between canvas pixels, board sizes and proportions using nothing but the arguments, so
 * calls may come in any order. Divisors are tested before use, and lengths computed in floating
 * point are cut to whole pixels, so a fitted picture stays within its canvas.
 */
#include "blackboard/BoardGeometry.h"

#include "blackboard/BoardMessage.h"

#include <QtGlobal>

namespace BoardGeometry {

namespace {

// Longest sides a shared picture keeps.
constexpr int kSharedLandscapeWidth = 1920;
constexpr int kSharedPortraitWidth = 1080;
// Only decides whether a picture keeps its size. A resized one takes its height from its new
// width: 4000 x 3000 becomes 1920 x 1440.
constexpr int kSharedMaxHeight = 1080;

// A missing side on either board gives 1, which leaves that length unscaled instead of dividing by
// zero.
float ratio(int own, int sender)
{
    return own > 0 && sender > 0 ? float(own) / float(sender) : 1.0f;
}

} // namespace

QPointF sentProportion(QPointF pixel, QSize canvas)
{
    const float x = canvas.width() > 0 ? float(pixel.x()) / float(canvas.width()) : 0.0f;
    const float y = canvas.height() > 0 ? float(pixel.y()) / float(canvas.height()) : 0.0f;
    // Writing and reading back the text drops the digits a message cannot carry: pixel 100 of 300
    // becomes 0.333333.
    return QPointF(BoardMessage::proportion(x).toFloat(), BoardMessage::proportion(y).toFloat());
}

QSize fitSize(QSize picture, QSize canvas)
{
    if (picture.width() <= canvas.width() && picture.height() <= canvas.height())
        return picture;
    if (picture.height() <= 0)
        return QSize(0, 0);
    const float r = float(picture.width()) / float(picture.height());
    // The side that runs out first decides. For 2000 x 1000 in 800 x 600, r is 2 and 600 * 2
    // exceeds 800, so the width rules and the result is 800 x 400.
    if (float(canvas.height()) * r < float(canvas.width()))
        return QSize(int(float(canvas.height()) * r), canvas.height());
    return QSize(canvas.width(), int(float(canvas.width()) / r));
}

QPoint centredOffset(QSize inner, QSize outer)
{
    // An inner size larger than the outer gives a negative offset, 1000 in 800 giving -100, so the
    // overhang is shared by both sides.
    return QPoint((outer.width() - inner.width()) / 2, (outer.height() - inner.height()) / 2);
}

QSize sharedPictureSize(QSize picture)
{
    if (picture.width() <= kSharedLandscapeWidth && picture.height() <= kSharedMaxHeight)
        return picture;
    if (picture.width() <= 0)
        return picture;
    // A portrait picture is always made 1080 wide, a narrow one wider than it was.
    const int width = picture.width() >= picture.height() ? kSharedLandscapeWidth : kSharedPortraitWidth;
    return QSize(width, int(double(picture.height()) * width / double(picture.width())));
}

QSize scaledToBoard(QSize picture, QSize board, QSize senderBoard)
{
    const float sx = ratio(board.width(), senderBoard.width());
    const float sy = ratio(board.height(), senderBoard.height());
    return QSize(int(float(picture.width()) * sx), int(float(picture.height()) * sy));
}

QRect originalSurfaceRect(QSize picture, QSize board)
{
    return QRect(0, 0, qMax(picture.width(), board.width()), qMax(picture.height(), board.height()));
}

QPoint snapDrag(QPoint current, QPoint released, QSize surface, QSize area)
{
    // The release is only tested, never returned: an axis that breaks no limit keeps its current
    // value. With a surface 1200 wide in an area of 800, a release at -500 would end at 700, so x
    // becomes -400.
    QPoint snapped = current;
    if (released.x() > 0)
        snapped.setX(0);
    if (released.y() > 0)
        snapped.setY(0);
    if (released.x() + surface.width() < area.width())
        snapped.setX(area.width() - surface.width());
    if (released.y() + surface.height() < area.height())
        snapped.setY(area.height() - surface.height());
    return snapped;
}

QPoint clampToCanvas(QPoint pixel, QSize canvas)
{
    return QPoint(qBound(0, pixel.x(), canvas.width()), qBound(0, pixel.y(), canvas.height()));
}

bool isInsideCanvas(QPoint pixel, QSize canvas)
{
    // Both far edges count as inside, matching what clampToCanvas can return.
    return pixel.x() >= 0 && pixel.y() >= 0 && pixel.x() <= canvas.width() && pixel.y() <= canvas.height();
}

} // namespace BoardGeometry
