/*
 * Starts an Xvfb server as a child process and paints its root window over short-lived XCB
 * connections. start() must succeed first, because it learns the display name that paint() and
 * fill() connect to. Each paint opens its own connection, draws, waits for the server and
 * disconnects.
 */
#include "XvfbScreen.h"

#include <QStandardPaths>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>

namespace {

// Runs `draw` on a connection to the root of `display`, then waits for the server.
bool onRoot(const QByteArray &display, const std::function<void(xcb_connection_t *, const xcb_screen_t *)> &draw)
{
    xcb_connection_t *connection = xcb_connect(display.constData(), nullptr);
    if (xcb_connection_has_error(connection)) {
        // XCB returns a connection object even on failure, and it has to be released too.
        xcb_disconnect(connection);
        return false;
    }
    draw(connection, xcb_setup_roots_iterator(xcb_get_setup(connection)).data);
    // XCB only queues the drawing. The server answers requests in order, so this reply shows that
    // the earlier ones were handled.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
    return true;
}

} // namespace

XvfbScreen::~XvfbScreen()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate();
    m_server.waitForFinished();
}

bool XvfbScreen::isInstalled()
{
    return !QStandardPaths::findExecutable("Xvfb").isEmpty();
}

// Xvfb writes the display number it chose to the descriptor named by -displayfd;
// -noreset keeps the painted root when the painting client leaves.
bool XvfbScreen::start(const QSize &size)
{
    const QString screen = QString("%1x%2x24").arg(size.width()).arg(size.height());
    m_server.start(QStandardPaths::findExecutable("Xvfb"),
                   {"-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"});
    // The server prints its number once it can take clients, so a readable line means it is ready.
    if (!m_server.waitForStarted() || !QTest::qWaitFor([this] { return m_server.canReadLine(); }, 10000))
        return false;
    // The line "99" becomes ":99".
    m_display = ":" + m_server.readLine().trimmed();
    return true;
}

bool XvfbScreen::paint(std::uint32_t rgb) const
{
    return onRoot(m_display, [rgb](xcb_connection_t *connection, const xcb_screen_t *screen) {
        // A new background colour alone repaints nothing; the clear draws it. Width and height 0
        // reach to the window's far edges.
        xcb_change_window_attributes(connection, screen->root, XCB_CW_BACK_PIXEL, &rgb);
        xcb_clear_area(connection, 0, screen->root, 0, 0, 0, 0);
    });
}

bool XvfbScreen::fill(const QRect &area, std::uint32_t rgb) const
{
    return onRoot(m_display, [&](xcb_connection_t *connection, const xcb_screen_t *screen) {
        const xcb_gcontext_t gc = xcb_generate_id(connection);
        xcb_create_gc(connection, gc, screen->root, XCB_GC_FOREGROUND, &rgb);
        const xcb_rectangle_t rectangle{std::int16_t(area.x()), std::int16_t(area.y()), std::uint16_t(area.width()),
                                        std::uint16_t(area.height())};
        xcb_poly_fill_rectangle(connection, screen->root, gc, 1, &rectangle);
        xcb_free_gc(connection, gc);
    });
}
