/*
 * Grabs the whole screen into a reused buffer, then copies out the wanted part.
 */
#include "classroom/DesktopGrab.h"

#include "screen_grabber.h"

#include <cstring>

DesktopGrab::DesktopGrab() : m_grabber(screen_grabber::create()) {}

// Defined here because unique_ptr needs the complete screen_grabber type to delete it.
DesktopGrab::~DesktopGrab() = default;

QImage DesktopGrab::grab(const QRect &area)
{
    if (!m_grabber || !m_grabber->grab(m_screen))
        return QImage();
    return crop(m_screen.data(), m_grabber->width(), m_grabber->height(), area);
}

QImage DesktopGrab::crop(const unsigned char *rgb, int width, int height, const QRect &area)
{
    const QRect part = area.intersected(QRect(0, 0, width, height));
    if (!rgb || part.isEmpty())
        return QImage();
    QImage picture(part.size(), QImage::Format_RGB888);
    if (picture.isNull())
        return picture;
    for (int y = 0; y < part.height(); ++y) {
        // At width 100, left 10 and top 2, row 0 starts at byte (2 * 100 + 10) * 3 = 630.
        const unsigned char *row = rgb + (size_t(part.top() + y) * width + part.left()) * 3;
        std::memcpy(picture.scanLine(y), row, size_t(part.width()) * 3);
    }
    return picture;
}
