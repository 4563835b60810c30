#pragma once

#include <cstddef>

// Colour conversions between the pixel forms the libraries pass around. Every call
// may come from any thread; each thread keeps its own scaler.
//
// Contiguous I420 of width W and height H, with C = (W + 1) / 2 and R = (H + 1) / 2:
// Y at 0 (W x H, stride W), U at W*H (C x R, stride C), V at W*H + C*R (C x R, stride C).
struct vz8i420_layout
{
    std::size_t offsets[3];
    int strides[3];
    std::size_t size;
};
vz8i420_layout vz8i420_layout_of(int width, int height);

// I420 planes to BGR24: width * height * 3 bytes, rows top to bottom, no padding.
// Returns 0, or -1 on a bad size or a failed conversion.
int yuv4202bgr24(const unsigned char *const planes[3], const int strides[3], unsigned char *bgr24,
                 int width, int height);

// RGB24 (bytes R, G, B; rows bytes_per_line apart) to contiguous I420 of the same size,
// or scaled to dst_width x dst_height. Returns 0, or -1.
int rgb242i420(const unsigned char *rgb24, unsigned char *i420, int width, int height, int bytes_per_line);
int rgb242i420(const unsigned char *rgb24, unsigned char *i420, int width, int height, int bytes_per_line,
               int dst_width, int dst_height);

// 32-bit ARGB pixels (each a native 32-bit word, so bytes B, G, R, A in memory on this
// machine; rows width * 4 bytes apart) scaled to contiguous I420 of dst_width x
// dst_height. A non-zero flip means the rows are stored bottom-up. Returns 0, or -1.
int argb2yuv420_sacle(const unsigned char *argb, unsigned char *i420, int width, int height, int flip,
                      int dst_width, int dst_height);
