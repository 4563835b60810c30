#pragma once

#include "vz8media.h"

// Receives one encoded frame: H.264 Annex B bytes (valid during the call only), their
// length, the timestamp passed to encode(), frame type 1 for a key frame (with the
// parameter sets before it) and 0 otherwise, and the user pointer given to create().
typedef void (*vz8video_enc_callback)(const unsigned char *data, unsigned length,
                                      unsigned timestamp, int frame_type, void *user);

// H.264 encoder tuned for live use: no B-frames, no look-ahead, one frame out per
// picture in, a key frame at least every two seconds. One thread at a time.
class vz8video_enc
{
public:
    // width and height must be even and at least 2; fps 1..255; kbps the target rate.
    // Returns null when the codec cannot be opened with these values.
    static vz8video_enc *create(int width, int height, int fps, int kbps, VIDEO_TYPE_t type,
                                vz8video_enc_callback callback, void *user);
    static void destory(vz8video_enc *encoder);

    virtual ~vz8video_enc() = default;

    // Encodes one I420 picture of the created size. The callback runs inside this
    // call, once per frame the codec gives out. Returns 0, or -1 on a codec error.
    virtual int encode(const unsigned char *const planes[3], const int strides[3],
                       unsigned timestamp) = 0;

    // Makes the next encoded picture a key frame.
    virtual void request() = 0;
};
