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

rgb_converter::~rgb_converter()
{
    sws_freeContext(m_scaler);
}

unsigned char *rgb_converter::convert(const AVFrame &frame)
{
    if (frame.width <= 0 || frame.height <= 0)
        return nullptr;
    const auto format = without_jpeg_range(AVPixelFormat(frame.format));
    m_scaler = sws_getCachedContext(m_scaler, frame.width, frame.height, format, frame.width,
                                    frame.height, AV_PIX_FMT_RGB24, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!m_scaler)
        return nullptr;
    const int lineBytes = frame.width * 3;
    m_rgb.resize(size_t(lineBytes) * size_t(frame.height));
    std::uint8_t *planes[4] = {m_rgb.data(), nullptr, nullptr, nullptr};
    int lineSizes[4] = {lineBytes, 0, 0, 0};
    if (sws_scale(m_scaler, frame.data, frame.linesize, 0, frame.height, planes, lineSizes) <= 0)
        return nullptr;
    return m_rgb.data();
}
