#pragma once

extern "C" {
#include <libavutil/frame.h>
struct SwsContext;
}

#include <cstdint>
#include <vector>

// Converts decoded pictures to packed RGB24 at their own size, into one buffer reused
// for every picture (it only grows). Player thread.
class rgb_converter
{
public:
    rgb_converter() = default;
    ~rgb_converter();
    rgb_converter(const rgb_converter &) = delete;
    rgb_converter &operator=(const rgb_converter &) = delete;

    // The picture as rows of width * 3 bytes, valid until the next call; null when the
    // picture cannot be converted.
    unsigned char *convert(const AVFrame &frame);

private:
    SwsContext *m_scaler = nullptr;
    std::vector<unsigned char> m_rgb;
};
