/*
 * Converts pictures between pixel forms, resizing where asked, through FFmpeg's swscale. The
 * public functions describe their source as planes and strides; those that produce I420 pass
 * through packedToI420 and toI420, which places the three planes in the caller's buffer. Every
 * conversion ends in scale(), which uses the calling thread's own scaler and therefore needs no
 * lock.
 */
#include "vz8color.h"

#include "padded_scaler.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace {

// Each thread keeps the scaler of its last conversion, with its padded picture; a
// conversion of the same shape reuses both.
thread_local padded_scaler threadScaler(SWS_BILINEAR);

// At the limit, 16384 * 16384 * 4 is 2^30, half the range of a positive int.
bool validSize(int width, int height)
{
    // Keeps width * height * 4 well inside an int, as FFmpeg wants it.
    return width > 0 && height > 0 && width <= 16384 && height <= 16384;
}

int scale(const unsigned char *const srcPlanes[4], const int srcStrides[4], AVPixelFormat srcFormat,
          int srcWidth, int srcHeight, unsigned char *const dstPlanes[4], const int dstStrides[4],
          AVPixelFormat dstFormat, int dstWidth, int dstHeight)
{
    const scale_source source{srcPlanes, srcStrides, srcFormat, srcWidth, srcHeight};
    return threadScaler.scale_into(source, {dstFormat, dstWidth, dstHeight}, dstPlanes, dstStrides) ? 0 : -1;
}

// Any picture to contiguous I420 of dstWidth x dstHeight.
int toI420(const unsigned char *const srcPlanes[4], const int srcStrides[4], AVPixelFormat srcFormat, int width,
           int height, unsigned char *i420, int dstWidth, int dstHeight)
{
    // The size is checked before the layout is computed, because the offsets are made from
    // unsigned products that a negative size would turn into huge values.
    if (!i420 || !validSize(dstWidth, dstHeight))
        return -1;
    vz8i420_layout layout = vz8i420_layout_of(dstWidth, dstHeight);
    unsigned char *dstPlanes[4] = {i420 + layout.offsets[0], i420 + layout.offsets[1], i420 + layout.offsets[2],
                                   nullptr};
    // swscale takes four planes; I420 has three, so the last entry stays null with stride 0.
    const int dstStrides[4] = {layout.strides[0], layout.strides[1], layout.strides[2], 0};
    return scale(srcPlanes, srcStrides, srcFormat, width, height, dstPlanes, dstStrides, AV_PIX_FMT_YUV420P,
                 dstWidth, dstHeight);
}

int packedToI420(const unsigned char *packed, AVPixelFormat format, int width, int height, int bytesPerLine,
                 unsigned char *i420, int dstWidth, int dstHeight)
{
    if (!packed)
        return -1;
    // A packed format keeps all its components in one plane, so only the first entry is used.
    const unsigned char *srcPlanes[4] = {packed, nullptr, nullptr, nullptr};
    const int srcStrides[4] = {bytesPerLine, 0, 0, 0};
    return toI420(srcPlanes, srcStrides, format, width, height, i420, dstWidth, dstHeight);
}

} // namespace

// For 5 x 3 the luma takes 15 bytes and each chroma plane 3 x 2 = 6, so the offsets are 0, 15 and
// 21 and the size is 27. Chroma rounds up so that an odd last column or row keeps its colour.
vz8i420_layout vz8i420_layout_of(int width, int height)
{
    std::size_t lumaSize = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    int chromaWidth = (width + 1) / 2;
    std::size_t chromaSize = static_cast<std::size_t>(chromaWidth) * static_cast<std::size_t>((height + 1) / 2);
    return vz8i420_layout{{0, lumaSize, lumaSize + chromaSize}, {width, chromaWidth, chromaWidth},
                          lumaSize + 2 * chromaSize};
}

int yuv4202bgr24(const unsigned char *const planes[3], const int strides[3], unsigned char *bgr24,
                 int width, int height)
{
    if (!planes || !strides || !bgr24)
        return -1;
    const unsigned char *srcPlanes[4] = {planes[0], planes[1], planes[2], nullptr};
    const int srcStrides[4] = {strides[0], strides[1], strides[2], 0};
    unsigned char *dstPlanes[4] = {bgr24, nullptr, nullptr, nullptr};
    // Three bytes per pixel and no padding: 640 pixels make a stride of 1920.
    const int dstStrides[4] = {width * 3, 0, 0, 0};
    return scale(srcPlanes, srcStrides, AV_PIX_FMT_YUV420P, width, height, dstPlanes, dstStrides,
                 AV_PIX_FMT_BGR24, width, height);
}

int rgb242i420(const unsigned char *rgb24, unsigned char *i420, int width, int height, int bytes_per_line)
{
    return packedToI420(rgb24, AV_PIX_FMT_RGB24, width, height, bytes_per_line, i420, width, height);
}

int rgb242i420(const unsigned char *rgb24, unsigned char *i420, int width, int height, int bytes_per_line,
               int dst_width, int dst_height)
{
    return packedToI420(rgb24, AV_PIX_FMT_RGB24, width, height, bytes_per_line, i420, dst_width, dst_height);
}

int argb2yuv420_sacle(const unsigned char *argb, unsigned char *i420, int width, int height, int flip,
                      int dst_width, int dst_height)
{
    // The source size is checked here, ahead of the row arithmetic below; toI420 checks only the
    // destination size.
    if (!argb || !validSize(width, height))
        return -1;
    int bytesPerLine = width * 4;
    if (flip) {
        // Start at the last row and walk up with a negative stride.
        const unsigned char *lastRow = argb + static_cast<std::size_t>(height - 1) * bytesPerLine;
        // With 4 x 3 pixels a row is 16 bytes, so reading starts at offset 32 and goes on to 16
        // and 0. BGRA names the byte order in memory, which is that of a little-endian ARGB word.
        return packedToI420(lastRow, AV_PIX_FMT_BGRA, width, height, -bytesPerLine, i420, dst_width, dst_height);
    }
    return packedToI420(argb, AV_PIX_FMT_BGRA, width, height, bytesPerLine, i420, dst_width, dst_height);
}
