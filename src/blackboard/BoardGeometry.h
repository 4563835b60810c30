#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

// The sizes and positions the drawing surfaces compute, apart from any widget so that
// every rule can be checked with numbers. Pure functions; any thread.
namespace BoardGeometry {

// A canvas pixel as the proportion a board message carries: divided in single precision
// and then taken as the six-decimal text reads back, so the sender keeps exactly the
// value every receiver gets.
QPointF sentProportion(QPointF pixel, QSize canvas);

// A picture fitted into a canvas: its own size when it fits, else the largest size of its
// aspect ratio inside the canvas. Never enlarged.
QSize fitSize(QSize picture, QSize canvas);

// Where a picture of `inner` size stands centred in `outer` (integer halves).
QPoint centredOffset(QSize inner, QSize outer);

// The size of a local picture before it is shared: pictures up to 1920 x 1080 keep their
// size; larger ones shrink to 1920 wide (landscape) or 1080 wide (portrait), keeping the
// aspect ratio, and never grow.
QSize sharedPictureSize(QSize picture);
// Files of this many KiB or more are not shared.
constexpr qint64 kMaxSharedKiB = 11264;

// The original-size surface's picture on this board: scaled by this board's size over the
// operator's, each direction apart. Sizes without a positive side count as equal.
QSize scaledToBoard(QSize picture, QSize board, QSize senderBoard);

// The original-size surface's rectangle for a (rotated) picture: at the board's origin,
// at least as large as the board.
QRect originalSurfaceRect(QSize picture, QSize board);

// Where a dragged original-size surface comes to rest inside the board area, from where it
// stands and where the release put it: never with a gap at the left or top, nor with its
// right or bottom edge inside the area.
QPoint snapDrag(QPoint current, QPoint released, QSize surface, QSize area);

// The point of a canvas pixel clamped to the canvas (0 to width, 0 to height).
QPoint clampToCanvas(QPoint pixel, QSize canvas);
bool isInsideCanvas(QPoint pixel, QSize canvas);

} // namespace BoardGeometry
