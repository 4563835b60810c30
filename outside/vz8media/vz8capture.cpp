/*
 * Hands camera pictures as I420 to a callback on a capture thread, taking them from a V4L2 device
 * or drawing them itself. Indexes below the device count are devices, and the one after them, if
 * listed, is the pattern. start_capture settles size and rate, stores the callback, then starts
 * one of two loops, which runs until stop_capture clears m_isRunning and joins the thread. The
 * camera is opened before that thread starts and freed after it ends, so the loop uses it without
 * a lock.
 */
#include "vz8capture.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const char test_camera_name[] = "Test pattern camera";
const char test_camera_variable[] = "VZ8_TEST_CAMERA";

// Only the exact value "1" counts; an unset variable or "true" does not ask for it.
bool is_pattern_asked_for()
{
    const char *value = std::getenv(test_camera_variable);
    return value && std::strcmp(value, "1") == 0;
}

// Seven-segment digits: bits a b c d e f g from bit 0.
const unsigned char digit_segments[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66,
                                          0x6d, 0x7d, 0x07, 0x7f, 0x6f};

// Clips to the plane on all sides: x = -3 and w = 10 write 7 bytes from column 0, and a rectangle
// wholly outside writes nothing.
void fill_rect(unsigned char *plane, int stride, int x, int y, int w, int h, int rows,
               unsigned char value)
{
    for (int row = std::max(0, y); row < std::min(rows, y + h); ++row)
        std::memset(plane + row * stride + std::max(0, x), value,
                    std::max(0, std::min(stride, x + w) - std::max(0, x)));
}

// One digit of `cell` pixels per segment thickness at (x, y) on the luma plane.
void draw_digit(unsigned char *y_plane, int width, int height, int x, int y, int cell, int digit)
{
    const int w = cell * 4, h = cell * 7;
    const unsigned bits = digit_segments[digit];
    // The bars stand in the bit order of digit_segments, a to g, as x, y, width, height. Digit 1
    // is 0x06, bits 1 and 2, so it draws the two right-hand bars.
    const int bars[7][4] = {{0, 0, w, cell},            {w - cell, 0, cell, h / 2 + 1},
                            {w - cell, h / 2, cell, h - h / 2}, {0, h - cell, w, cell},
                            {0, h / 2, cell, h - h / 2}, {0, 0, cell, h / 2 + 1},
                            {0, h / 2 - cell / 2, w, cell}};
    for (int s = 0; s < 7; ++s)
        if (bits & (1u << s))
            fill_rect(y_plane, width, x + bars[s][0], y + bars[s][1], bars[s][2], bars[s][3],
                      height, 235);
}

} // namespace

void vz8capture_test_pattern(unsigned number, int width, int height, unsigned char *i420)
{
    const int cw = (width + 1) / 2, ch = (height + 1) / 2;
    unsigned char *y_plane = i420, *u_plane = i420 + width * height, *v_plane = u_plane + cw * ch;
    // Luma stays within 48..175, so the band (16) and the digits (235) stand out. The stripes move
    // 4 pixels left per picture and repeat after 32 pictures.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            y_plane[y * width + x] = static_cast<unsigned char>(48 + ((x + y / 2 + number * 4) & 127));
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x) {
            u_plane[y * cw + x] = static_cast<unsigned char>(x * 4 < cw * 2 ? 96 : 160);
            v_plane[y * cw + x] = static_cast<unsigned char>(y * 4 < ch * 2 ? 96 : 160);
        }
    // The picture number in eight digits on a black band at the top left.
    const int cell = std::max(1, std::min(width / 64, height / 24));
    // At 640 x 480 a cell is min(10, 20) = 10 pixels, which gives a band of 410 x 90 with digits
    // 40 wide and 10 apart.
    fill_rect(y_plane, width, 0, 0, cell * 5 * 8 + cell, cell * 9, height, 16);
    unsigned rest = number;
    // Fills from the right with leading zeros, so 1234 shows as 00001234; digits beyond the eighth
    // are dropped.
    for (int d = 7; d >= 0; --d, rest /= 10)
        draw_digit(y_plane, width, height, cell + d * cell * 5, cell, cell, static_cast<int>(rest % 10));
}

vz8capture *vz8capture::create()
{
    return create(v4l2_camera::list());
}

// Whether the pattern is listed is settled here once, so count() and the indexes stay the same for
// the object's life.
vz8capture *vz8capture::create(std::vector<v4l2_device> devices)
{
    auto *cameras = new vz8capture();
    cameras->m_devices = std::move(devices);
    cameras->m_hasPattern = cameras->m_devices.empty() || is_pattern_asked_for();
    return cameras;
}

void vz8capture::destory(vz8capture *camera)
{
    delete camera;
}

// Destroying a std::thread that is still joinable ends the program, so the capture has to be
// stopped first.
vz8capture::~vz8capture()
{
    stop_capture();
}

int vz8capture::count() const
{
    return static_cast<int>(m_devices.size()) + (m_hasPattern ? 1 : 0);
}

bool vz8capture::is_pattern(int index) const
{
    return m_hasPattern && index == static_cast<int>(m_devices.size());
}

int vz8capture::get_name(int index, char *name, int size) const
{
    if (index < 0 || index >= count() || !name || size <= 0)
        return -1;
    const bool isPattern = is_pattern(index);
    const char *text = isPattern ? test_camera_name : m_devices[static_cast<size_t>(index)].name.c_str();
    // strncpy leaves no terminator when the text fills the space, so the last byte is set by hand;
    // a size of 1 gives an empty string.
    std::strncpy(name, text, static_cast<size_t>(size) - 1);
    name[size - 1] = '\0';
    return 0;
}

int vz8capture::start_capture(int index, int *width, int *height, int *fps,
                              vz8capture_callback callback, void *user)
{
    // A joinable m_thread means a capture was started and not yet stopped, so a second start is
    // refused. Odd sizes then round down before the clamp: 641 becomes 640, and 1 becomes 0 and
    // then 2.
    if (index < 0 || index >= count() || !width || !height || !fps || !callback || m_thread.joinable())
        return -1;
    *width = std::clamp(*width & ~1, 2, 4096);
    *height = std::clamp(*height & ~1, 2, 4096);
    *fps = std::clamp(*fps, 1, 60);
    const bool isPattern = is_pattern(index);
    if (!isPattern) {
        m_camera = std::make_unique<v4l2_camera>();
        // The rate is clamped again after opening because camera_loop divides by it.
        if (!m_camera->open(m_devices[static_cast<size_t>(index)].path, *width, *height, *fps)) {
            m_camera.reset();
            return -1;
        }
        *fps = std::clamp(*fps, 1, 60);
    }
    // All of this must be set before the thread exists: the loop reads it without a lock, and
    // would end at once if it found m_isRunning still false.
    m_callback = callback;
    m_user = user;
    m_isRunning = true;
    m_thread = isPattern ? std::thread(&vz8capture::pattern_loop, this, *width, *height, *fps)
                         : std::thread(&vz8capture::camera_loop, this, *fps);
    return 0;
}

void vz8capture::stop_capture()
{
    // The order matters: the flag ends the loop, the join waits for a running callback, and only
    // then may the camera go, since the loop may be inside read_frame until the join returns.
    m_isRunning = false;
    if (m_thread.joinable())
        m_thread.join();
    m_camera.reset();
}

// A camera that stops delivering is waited for; the capture's own watchdog decides.
void vz8capture::camera_loop(int fps)
{
    std::vector<unsigned char> picture;
    // Two picture periods, but at least 50 ms: 66 at 30 fps, 50 at 60 fps.
    const int poll_ms = std::max(50, 2000 / fps);
    int width = 0, height = 0;
    while (m_isRunning) {
        if (!m_camera->read_frame(picture, poll_ms))
            continue;
        // The size is asked for with each picture, because the plane offsets and strides below are
        // worked out from it.
        m_camera->size(width, height);
        const int cw = width / 2, ch = height / 2;
        const unsigned char *planes[3] = {picture.data(), picture.data() + width * height,
                                          picture.data() + width * height + cw * ch};
        const int strides[3] = {width, cw, cw};
        m_callback(planes, strides, width, height, m_user);
    }
}

void vz8capture::pattern_loop(int width, int height, int fps)
{
    const int cw = (width + 1) / 2, ch = (height + 1) / 2;
    std::vector<unsigned char> picture(static_cast<size_t>(width) * height + 2 * cw * ch);
    const unsigned char *planes[3] = {picture.data(), picture.data() + width * height,
                                      picture.data() + width * height + cw * ch};
    const int strides[3] = {width, cw, cw};
    const auto period = std::chrono::microseconds(1000000 / fps);
    auto due = std::chrono::steady_clock::now();
    for (unsigned number = 0; m_isRunning; ++number) {
        vz8capture_test_pattern(number, width, height, picture.data());
        m_callback(planes, strides, width, height, m_user);
        // Counting from the last due time rather than from now keeps the average rate: after a
        // slow callback the next pictures follow without a wait until the schedule is met.
        due += period;
        // Sleeps at most 10 ms at a time, so that stop_capture is noticed soon even at 1 fps.
        while (m_isRunning && std::chrono::steady_clock::now() < due)
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
                due - std::chrono::steady_clock::now(), std::chrono::milliseconds(10)));
    }
}
