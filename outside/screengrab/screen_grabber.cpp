/*
 * Copies a whole X11 screen into packed RGB. create connects, accepts only the pixel layout the
 * converter can read, records the screen's size and then tries to set up shared memory. grab takes
 * the shared path when m_shared is set and the socket path otherwise, and both end in bgrx_to_rgb.
 * Failing to get shared memory therefore changes only the path, not the result of create.
 */
#include "screen_grabber.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace {

const std::uint32_t all_planes = ~0u;

// True when the root visual is 24-bit colour in 32-bit pixels, red in the high byte.
bool reads_root_visual(const xcb_setup_t *setup, const xcb_screen_t *screen)
{
    if (screen->root_depth != 24)
        return false;
    // Pixels of depth 24 may also be packed into 3 bytes, while the converter steps by 4, so the
    // server's format list has to confirm 32 bits.
    bool isPadded = false;
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats))
        if (formats.data->depth == 24)
            isPadded = formats.data->bits_per_pixel == 32;
    // With the least significant byte first, the red mask 0xff0000 selects the third byte of a
    // pixel, giving blue, green, red, pad in memory.
    if (!isPadded || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths))
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals))
            if (visuals.data->visual_id == screen->root_visual)
                return visuals.data->red_mask == 0xff0000 && visuals.data->green_mask == 0xff00
                       && visuals.data->blue_mask == 0xff;
    return false;
}

} // namespace

std::unique_ptr<screen_grabber> screen_grabber::create(const char *display)
{
    std::unique_ptr<screen_grabber> grabber(new screen_grabber());
    int screen_number = 0;
    grabber->m_connection = xcb_connect(display, &screen_number);
    // xcb_connect returns an object even on failure, and it still has to be disconnected; the
    // destructor does that on this return.
    if (xcb_connection_has_error(grabber->m_connection))
        return nullptr;
    const xcb_setup_t *setup = xcb_get_setup(grabber->m_connection);
    auto screens = xcb_setup_roots_iterator(setup);
    // Screens can only be reached one after another. A display such as ":0.1" gives screen_number
    // 1, so one step is made.
    for (int i = 0; i < screen_number && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem || !reads_root_visual(setup, screens.data))
        return nullptr;
    grabber->m_root = screens.data->root;
    grabber->m_width = screens.data->width_in_pixels;
    grabber->m_height = screens.data->height_in_pixels;
    // Needs the width and height set above to size the segment. The result can be ignored, as a
    // failure leaves m_shared null.
    grabber->attach_shared_memory();
    return grabber;
}

screen_grabber::~screen_grabber()
{
    // Detaching is a request to the server, so it has to come before the disconnect.
    if (m_shared) {
        xcb_shm_detach(m_connection, m_segment);
        shmdt(m_shared);
    }
    if (m_connection)
        xcb_disconnect(m_connection);
}

// Without the extension, or for a server on another machine, pictures come over the
// socket instead.
bool screen_grabber::attach_shared_memory()
{
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(m_connection, &xcb_shm_id);
    if (!extension || !extension->present)
        return false;
    // A 1920 x 1080 screen needs 1920 * 1080 * 4 = 8294400 bytes.
    const std::size_t size = static_cast<std::size_t>(m_width) * m_height * 4;
    const int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (id < 0)
        return false;
    // Our own mapping keeps the segment alive after it is marked for removal, so the server can
    // still attach to it by id on Linux. Marking it before the failure test also frees it when
    // shmat failed.
    void *memory = shmat(id, nullptr, 0);
    shmctl(id, IPC_RMID, nullptr); // gone once both sides let go
    if (memory == reinterpret_cast<void *>(-1))
        return false;
    m_segment = xcb_generate_id(m_connection);
    // The checked request waits for the server's verdict, since a server that cannot reach the
    // segment answers with an error. The last argument, 0, lets the server write to it.
    xcb_generic_error_t *error = xcb_request_check(
        m_connection, xcb_shm_attach_checked(m_connection, m_segment, static_cast<std::uint32_t>(id), 0));
    if (error) {
        std::free(error);
        shmdt(memory);
        return false;
    }
    // Set only after the server has attached, so the destructor undoes just what was done.
    m_shared = static_cast<unsigned char *>(memory);
    m_sharedMemoryId = id;
    return true;
}

bool screen_grabber::grab(std::vector<unsigned char> &rgb888)
{
    rgb888.resize(static_cast<std::size_t>(m_width) * m_height * 3);
    return m_shared ? grab_shared(rgb888) : grab_over_socket(rgb888);
}

bool screen_grabber::grab_shared(std::vector<unsigned char> &rgb888)
{
    auto cookie = xcb_shm_get_image(m_connection, m_root, 0, 0, static_cast<std::uint16_t>(m_width),
                                    static_cast<std::uint16_t>(m_height), all_planes,
                                    XCB_IMAGE_FORMAT_Z_PIXMAP, m_segment, 0);
    // The server puts the pixels into the segment and sends only their size in the reply, so
    // m_shared must not be read before the reply is here.
    xcb_shm_get_image_reply_t *reply = xcb_shm_get_image_reply(m_connection, cookie, nullptr);
    if (!reply)
        return false;
    const std::size_t size = reply->size;
    std::free(reply);
    return bgrx_to_rgb(m_shared, size, m_width, m_height, rgb888.data());
}

bool screen_grabber::grab_over_socket(std::vector<unsigned char> &rgb888)
{
    auto cookie = xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, 0, 0,
                                static_cast<std::uint16_t>(m_width), static_cast<std::uint16_t>(m_height),
                                all_planes);
    xcb_get_image_reply_t *reply = xcb_get_image_reply(m_connection, cookie, nullptr);
    if (!reply)
        return false;
    // The pixels lie inside the reply, so they are converted before it is freed.
    const bool isGood = bgrx_to_rgb(xcb_get_image_data(reply), static_cast<std::size_t>(xcb_get_image_data_length(reply)),
                                    m_width, m_height, rgb888.data());
    std::free(reply);
    return isGood;
}

bool screen_grabber::bgrx_to_rgb(const unsigned char *bgrx, std::size_t size, int width, int height,
                                 unsigned char *rgb888)
{
    // Whole pixels are counted by division: 15 bytes give 15 / 4 = 3, too few for a 2 x 2 picture.
    // Spare bytes at the end are ignored.
    if (width < 0 || height < 0 || size / 4 < static_cast<std::size_t>(width) * height)
        return false;
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    for (std::size_t i = 0; i < pixels; ++i) {
        // Swaps blue and red and drops the pad byte: 10, 20, 30, 0 becomes 30, 20, 10.
        rgb888[3 * i] = bgrx[4 * i + 2];
        rgb888[3 * i + 1] = bgrx[4 * i + 1];
        rgb888[3 * i + 2] = bgrx[4 * i];
    }
    return true;
}
