#include "screen_grabber.h"
#include "v4l2_camera.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Pictures as a camera driver or an X server hands them over: the first four bytes
// choose the size and row length the device claims, the rest is the buffer. Every
// conversion either refuses or stays inside the bytes it was given (ASan watches).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 4)
        return 0;
    const int width = 2 * (data[0] % 64), height = 2 * (data[1] % 64);
    const int bytes_per_line = data[2] * 4 + data[3] % 4;
    const unsigned char *buffer = data + 4;
    const std::size_t length = size - 4;
    std::vector<unsigned char> out(static_cast<std::size_t>(width) * height * 3 + 1);
    v4l2_camera::yuyv_to_i420(buffer, length, bytes_per_line, width, height, out.data());
    v4l2_camera::planar_to_i420(buffer, length, bytes_per_line, width, height, out.data());
    screen_grabber::bgrx_to_rgb(buffer, length, width, height, out.data());
    return 0;
}
