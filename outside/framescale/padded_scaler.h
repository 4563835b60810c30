#pragma once

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
struct SwsContext;
}

#include <cstdint>

// A picture handed to the scaler: up to four planes with their strides. Pictures that
// FFmpeg made (decoded frames) carry its padding behind every row; a caller's own
// buffer may end at the last byte of the picture, and libswscale reads past the end of
// a row too (one pixel for the chroma of an odd width), so such a source is copied
// into padded rows first.
struct scale_source
{
    const std::uint8_t *const *planes;
    const int *strides;
    AVPixelFormat format;
    int width;
    int height;
    bool padded = false;
};

// What the scaler makes.
struct scale_target
{
    AVPixelFormat format;
    int width;
    int height;
};

// Scales pictures with libswscale without ever letting it write into a caller's buffer.
// Its vector code writes whole blocks of pixels, so a row whose byte length is no
// multiple of the block runs past its end, and the last row past the end of an exact
// buffer. The scaler writes into a padded picture kept here instead, and the rows are
// copied out from there. The scaling context and the pictures are reused while the
// conversion keeps its shape. One thread at a time.
class padded_scaler
{
public:
    // `flags` are libswscale's (SWS_BICUBIC, ...).
    explicit padded_scaler(int flags) : m_flags(flags) {}
    ~padded_scaler();
    padded_scaler(const padded_scaler &) = delete;
    padded_scaler &operator=(const padded_scaler &) = delete;

    // The source scaled into the padded picture, valid until the next call; null on a
    // size outside 1..16384 or a conversion libswscale refuses.
    const AVFrame *scale(const scale_source &source, const scale_target &target);

    // Scales as above and copies the picture's rows into `planes`, rows `strides` apart
    // (exact rows and buffers are fine). False when nothing was written.
    bool scale_into(const scale_source &source, const scale_target &target, std::uint8_t *const planes[4],
                    const int strides[4]);

private:
    static AVFrame *picture_for(AVFrame *&picture, AVPixelFormat format, int width, int height);
    bool copy_source(const scale_source &source);

    int m_flags;
    SwsContext *m_context = nullptr;
    AVFrame *m_picture = nullptr;
    AVFrame *m_source = nullptr;  // padded copy of a caller's source
};
