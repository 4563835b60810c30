#pragma once

#include <QByteArray>
#include <QProcess>
#include <QRect>
#include <QSize>

#include <cstdint>

// A private X server (Xvfb) for tests that look at a desktop: the test sees only what it
// painted on the root window. Ends with the object.
class XvfbScreen
{
public:
    XvfbScreen() = default;
    ~XvfbScreen();
    XvfbScreen(const XvfbScreen &) = delete;
    XvfbScreen &operator=(const XvfbScreen &) = delete;

    static bool isInstalled();
    // Starts a server with one screen of `size` at 24-bit colour; false when it did not
    // come up within 10 s.
    bool start(const QSize &size);
    // ":N", the name a client connects with.
    QByteArray display() const { return m_display; }

    // Paints the whole root window in one colour (0xRRGGBB), or a part of it, and waits
    // until the server did it.
    bool paint(std::uint32_t rgb) const;
    bool fill(const QRect &area, std::uint32_t rgb) const;

private:
    QProcess m_server;
    QByteArray m_display;
};
