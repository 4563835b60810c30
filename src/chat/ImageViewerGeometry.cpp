/*
 * Works out the viewer's sizes in pure functions that keep no state. The size from viewport() can
 * be passed to fit(), which shrinks and centres the picture in it; zoomStep() separately moves a
 * percentage within its limits.
 */
#include "ImageViewerGeometry.h"

namespace ImageViewerGeometry {

Viewport viewport(const QSize &picture, const QSize &area)
{
    // Each side is judged alone: 500 × 1000 keeps its width of 500, and only the height becomes
    // 621 - 32 = 589.
    const bool wider = picture.width() > area.width();
    const bool taller = picture.height() > area.height();
    const int width = wider ? area.width() - kWidthMargin : picture.width();
    const int height = taller ? area.height() - kHeightMargin : picture.height();
    return {QSize(width, height), wider || taller};
}

Fit fit(const QSize &picture, const QSize &viewport)
{
    // The height checks also guard the divisions below. A picture that already fits is centred but
    // never enlarged.
    if (picture.height() <= 0 || viewport.height() <= 0
        || (picture.width() <= viewport.width() && picture.height() <= viewport.height()))
        return {picture, (viewport.width() - picture.width()) / 2};
    const float ratio = float(picture.width()) / float(picture.height());
    QSize target;
    // For 500 × 1000 in 500 × 589 the ratio is 0.5 and 500 > 294.5, so height decides: 294 × 589,
    // with x = (500 - 294) / 2 = 103.
    if (float(viewport.width()) > float(viewport.height()) * ratio)
        target = QSize(int(float(viewport.height()) * ratio), viewport.height());
    else
        target = QSize(viewport.width(), int(float(viewport.width()) / ratio));
    return {target, (viewport.width() - target.width()) / 2};
}

int zoomStep(int percent, int wheelDelta)
{
    if (wheelDelta < 0)
        return percent >= kMaxZoomPercent ? percent : percent + 1;
    return percent <= kMinZoomPercent ? percent : percent - 1;
}

} // namespace ImageViewerGeometry
