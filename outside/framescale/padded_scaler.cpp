/*
 * Converts a picture's size and pixel format with libswscale, using padded frames that the object
 * keeps between calls. scale() checks the sizes, fetches the context and the output frame, copies
 * an unpadded source into a padded one and runs the conversion. scale_into() does the same and
 * then copies only the real rows to the caller. Both share one output frame, so a later call can
 * overwrite or free what an earlier one returned.
 */
#include "padded_scaler.h"

#include <algorithm>
#include <cstddef>

extern "C" {
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace {

// Keeps width * height * 4 well inside an int, as FFmpeg wants it.
constexpr int kLargestSide = 16384;
// Rows of the padded pictures start 64 bytes apart at least: the widest vector block.
constexpr int kRowAlignment = 64;

// At the limit, 16384 * 16384 * 4 is 1073741824, half of what would overflow a 32-bit int.
bool valid_size(int width, int height)
{
    return width > 0 && height > 0 && width <= kLargestSide && height <= kLargestSide;
}

} // namespace

// Each of these calls accepts null, so an object that never scaled anything is destroyed the same
// way.
padded_scaler::~padded_scaler()
{
    sws_freeContext(m_context);
    av_frame_free(&m_picture);
    av_frame_free(&m_source);
}

// Works on the caller's slot by reference: a frame of the same shape is reused, another is freed
// and replaced. A null return leaves the slot null too, so the next call starts afresh.
AVFrame *padded_scaler::picture_for(AVFrame *&picture, AVPixelFormat format, int width, int height)
{
    if (picture && picture->format == format && picture->width == width && picture->height == height)
        return picture;
    av_frame_free(&picture);
    picture = av_frame_alloc();
    if (!picture)
        return nullptr;
    // av_frame_get_buffer() derives the plane sizes from these three fields, so they must be set
    // before it.
    picture->format = format;
    picture->width = width;
    picture->height = height;
    if (av_frame_get_buffer(picture, kRowAlignment) < 0)
        av_frame_free(&picture);
    return picture;
}

bool padded_scaler::copy_source(const scale_source &source)
{
    if (!picture_for(m_source, source.format, source.width, source.height))
        return false;
    // av_image_copy() takes arrays of four entries, but the caller's arrays may be shorter: only
    // the planes the format has are read, and the rest stay null.
    int strides[4] = {0, 0, 0, 0};
    const std::uint8_t *planes[4] = {nullptr, nullptr, nullptr, nullptr};
    const int count = av_pix_fmt_count_planes(source.format);
    if (count <= 0 || count > 4)
        return false;
    for (int plane = 0; plane < count; ++plane) {
        planes[plane] = source.planes[plane];
        strides[plane] = source.strides[plane];
    }
    av_image_copy(m_source->data, m_source->linesize, planes, strides, source.format, source.width, source.height);
    // The chroma of an odd width's last column is taken from one pixel past the row of
    // a packed picture: that pixel repeats the last one, as the row's own edge.
    const int pixelBytes = av_image_get_linesize(source.format, 1, 0);
    // For a width of 5 at 3 bytes a pixel, edge is 12: bytes 12 to 14 are repeated at 15 to 17.
    // The stride must therefore be at least 18, or the copy would run into the next row.
    if (count == 1 && source.width % 2 == 1 && pixelBytes > 0
        && m_source->linesize[0] >= (source.width + 1) * pixelBytes) {
        const int edge = (source.width - 1) * pixelBytes;
        for (int row = 0; row < source.height; ++row) {
            std::uint8_t *line = m_source->data[0] + static_cast<std::ptrdiff_t>(row) * m_source->linesize[0];
            std::copy_n(line + edge, pixelBytes, line + edge + pixelBytes);
        }
    }
    return true;
}

const AVFrame *padded_scaler::scale(const scale_source &source, const scale_target &target)
{
    if (!source.planes || !source.strides || !valid_size(source.width, source.height)
        || !valid_size(target.width, target.height))
        return nullptr;
    // Returns the same context while the parameters match; otherwise it frees the old one and
    // makes a new one, so the member must take the result even when that is null.
    m_context = sws_getCachedContext(m_context, source.width, source.height, source.format, target.width,
                                     target.height, target.format, m_flags, nullptr, nullptr, nullptr);
    AVFrame *picture = m_context ? picture_for(m_picture, target.format, target.width, target.height) : nullptr;
    if (!picture)
        return nullptr;
    const std::uint8_t *const *planes = source.planes;
    const int *strides = source.strides;
    if (!source.padded) {
        if (!copy_source(source))
            return nullptr;
        planes = m_source->data;
        strides = m_source->linesize;
    }
    // The return value is the height of the output written, so zero or less means that no picture
    // was made.
    if (sws_scale(m_context, planes, strides, 0, source.height, picture->data, picture->linesize) <= 0)
        return nullptr;
    return picture;
}

bool padded_scaler::scale_into(const scale_source &source, const scale_target &target,
                               std::uint8_t *const planes[4], const int strides[4])
{
    if (!planes || !strides)
        return false;
    const AVFrame *picture = scale(source, target);
    if (!picture)
        return false;
    // All four entries are read whatever the format, so the caller's arrays must have four, with
    // null for unused planes.
    std::uint8_t *dst[4] = {planes[0], planes[1], planes[2], planes[3]};
    int dstStrides[4] = {strides[0], strides[1], strides[2], strides[3]};
    av_image_copy(dst, dstStrides, const_cast<const std::uint8_t **>(picture->data), picture->linesize,
                  target.format, target.width, target.height);
    return true;
}
