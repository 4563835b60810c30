#pragma once

#include <cstddef>
#include <memory>
#include <vector>

struct xcb_connection_t;

// Pictures of a whole X11 screen as 24-bit RGB (bytes R, G, B; rows width * 3 bytes,
// top to bottom): what the desktop sharing hands to the link's screen frame call.
// Takes screens of 24-bit colour stored in 32-bit pixels, which every current server
// uses; through shared memory when the server offers it, else over the socket.
// One thread at a time.
class screen_grabber
{
public:
    // Connects to `display` (null: $DISPLAY). Null when no display answers or its
    // screen has a pixel layout we do not read.
    static std::unique_ptr<screen_grabber> create(const char *display = nullptr);
    ~screen_grabber();
    screen_grabber(const screen_grabber &) = delete;
    screen_grabber &operator=(const screen_grabber &) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool uses_shared_memory() const { return m_sharedMemoryId >= 0; }

    // Takes one picture into `rgb888` (resized to width * height * 3). False when the
    // server refused or the connection broke.
    bool grab(std::vector<unsigned char> &rgb888);

    // 32-bit pixels (blue, green, red, pad in memory) to packed RGB; false when `size`
    // bytes do not hold width * height pixels.
    static bool bgrx_to_rgb(const unsigned char *bgrx, std::size_t size, int width, int height,
                            unsigned char *rgb888);

private:
    screen_grabber() = default;
    bool attach_shared_memory();
    bool grab_shared(std::vector<unsigned char> &rgb888);
    bool grab_over_socket(std::vector<unsigned char> &rgb888);

    xcb_connection_t *m_connection = nullptr;
    unsigned m_root = 0;
    int m_width = 0;
    int m_height = 0;
    int m_sharedMemoryId = -1;
    unsigned m_segment = 0;
    unsigned char *m_shared = nullptr;
};
