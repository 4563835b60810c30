#pragma once

#include "vz8media.h"

// Receives one decoded picture as I420 planes (valid during the call only), their
// strides, the picture size and the user pointer given to create().
typedef void (*vz8video_dec_callback)(const unsigned char *const planes[3], const int strides[3],
                                      int width, int height, void *user);

// H.264 decoder. One thread at a time; pictures come out inside decode().
class vz8video_dec
{
public:
    // Returns null when the codec cannot be opened.
    static vz8video_dec *create(vz8video_dec_callback callback, void *user, VIDEO_TYPE_t type);
    static void destory(vz8video_dec *decoder);

    virtual ~vz8video_dec() = default;

    // Decodes one complete Annex B frame and calls the callback once per picture it
    // completes. Returns 0, or -1 when the bytes were refused (no picture then).
    virtual int decode(const unsigned char *data, unsigned length) = 0;
};
