#pragma once

#include <QImage>
#include <QRect>

#include <memory>
#include <vector>

class screen_grabber;

// Pictures of a part of the desktop for the shared screen stream, through the desktop
// grab layer on the display the program runs on. Made for one share and dropped after
// it. GUI thread only.
class DesktopGrab
{
public:
    // Connects to the display; without one every grab is null.
    DesktopGrab();
    ~DesktopGrab();
    DesktopGrab(const DesktopGrab &) = delete;
    DesktopGrab &operator=(const DesktopGrab &) = delete;

    bool hasScreen() const { return m_grabber != nullptr; }
    // The part of `area` that lies on the screen, unscaled, as 24-bit RGB; null without
    // a screen, when nothing of `area` is on it, or when the grab failed.
    QImage grab(const QRect &area);

    // The part of a whole-screen RGB picture (`width` × `height`, rows back to back)
    // inside `area`, in rows on 4-byte boundaries. Pure.
    static QImage crop(const unsigned char *rgb, int width, int height, const QRect &area);

private:
    std::unique_ptr<screen_grabber> m_grabber;
    std::vector<unsigned char> m_screen;
};
