/*
 * Turns a decoded frame into RGB24 of the same size. The overload with its own buffer sizes that
 * buffer and leaves the work to the other, which describes source and target to the scaler.
 */
#include "rgb_converter.h"

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

namespace {

// The scaler wants the plain formats; the full-range flag travels in the frame.
AVPixelFormat without_jpeg_range(AVPixelFormat format)
{
    switch (format) {
    case AV_PIX_FMT_YUVJ420P: return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P: return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P: return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P: return AV_PIX_FMT_YUV440P;
    default: return format;
    }
}

} // namespace

rgb_converter::rgb_converter() : m_scaler(SWS_BICUBIC) {}

unsigned char *rgb_converter::convert(const AVFrame &frame)
{
    if (frame.width <= 0 || frame.height <= 0)
        return nullptr;
    // Widening to size_t before multiplying keeps the product out of int range trouble; 1920x1080
    // needs 1920 * 3 * 1080 = 6220800 bytes.
    m_rgb.resize(size_t(frame.width) * 3 * size_t(frame.height));
    return convert(frame, m_rgb.data()) ? m_rgb.data() : nullptr;
}

bool rgb_converter::convert(const AVFrame &frame, unsigned char *rgb24)
{
    if (!rgb24)
        return false;
    const scale_source source{frame.data, frame.linesize, without_jpeg_range(AVPixelFormat(frame.format)),
                              frame.width, frame.height, true};
    std::uint8_t *planes[4] = {rgb24, nullptr, nullptr, nullptr};
    // Rows carry no padding: 1919 pixels take exactly 5757 bytes.
    const int lineSizes[4] = {frame.width * 3, 0, 0, 0};
    return m_scaler.scale_into(source, {AV_PIX_FMT_RGB24, frame.width, frame.height}, planes, lineSizes);
}
