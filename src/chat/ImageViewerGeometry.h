#pragma once

#include <QSize>

// The sizes of the chat picture viewer, from the picture and its content area.
namespace ImageViewerGeometry {

// The content area (961 × 621).
constexpr int kAreaWidth = 961;
constexpr int kAreaHeight = 621;
// The viewport of a picture that does not fit keeps clear of the area's scroll margins.
constexpr int kWidthMargin = 18;
constexpr int kHeightMargin = 32;
constexpr int kMinZoomPercent = 10;
constexpr int kMaxZoomPercent = 150;

struct Viewport
{
    QSize size;
    bool fitMode = false;   // the picture is larger than the area: dragging and zoom work
};

// 800 × 600 → 800 × 600, no fit; 2000 × 1000 → 943 × 589; 500 × 1000 → 500 × 589.
Viewport viewport(const QSize &picture, const QSize &area = QSize(kAreaWidth, kAreaHeight));

struct Fit
{
    QSize picture;   // the shown size, aspect ratio kept
    int x = 0;       // the picture's left edge in the viewport
};

// 2000 × 1000 in 943 × 589 → 943 × 471 at 0; 500 × 1000 in 500 × 589 → 294 × 589 at 103.
Fit fit(const QSize &picture, const QSize &viewport);

// One wheel step: towards the user (negative delta) one percent more, else one less,
// within kMinZoomPercent and kMaxZoomPercent.
int zoomStep(int percent, int wheelDelta);

} // namespace ImageViewerGeometry
