#pragma once

#include "padded_scaler.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <vector>

// Converts decoded pictures to packed RGB24 at their own size, into one buffer reused
// for every picture (it only grows). Player thread.
class rgb_converter
{
public:
    rgb_converter();
    rgb_converter(const rgb_converter &) = delete;
    rgb_converter &operator=(const rgb_converter &) = delete;

    // The picture as rows of width * 3 bytes, valid until the next call; null when the
    // picture cannot be converted.
    unsigned char *convert(const AVFrame &frame);
    // The same into `rgb24`, which holds exactly width * 3 * height bytes. False when the
    // picture cannot be converted.
    bool convert(const AVFrame &frame, unsigned char *rgb24);

private:
    padded_scaler m_scaler;
    std::vector<unsigned char> m_rgb;
};
