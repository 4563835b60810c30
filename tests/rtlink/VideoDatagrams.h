#pragma once

#include "vz8capture.h"
#include "vz8video_dec.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

// Reading the video datagrams a publisher sends, for the tests that check them: the
// RTP header fields, the RED byte, frames joined from their chunks and decoded back to
// pictures.
namespace video_datagrams {

using Bytes = std::vector<unsigned char>;

struct Datagram
{
    Bytes bytes;
    unsigned short sequence() const { return quint16(bytes[2] << 8 | bytes[3]); }
    unsigned timestamp() const { return field32(4); }
    unsigned ssrc() const { return field32(8); }
    bool marker() const { return bytes[1] & 0x80; }
    int payloadType() const { return bytes[1] & 0x7f; }
    int redType() const { return bytes[12] & 0x7f; }

private:
    unsigned field32(size_t at) const
    {
        return unsigned(bytes[at]) << 24 | unsigned(bytes[at + 1]) << 16 | unsigned(bytes[at + 2]) << 8 | bytes[at + 3];
    }
};

// The frames of a stream by timestamp: the chunks of the media datagrams (RED byte =
// media type) joined in arrival order.
inline std::map<unsigned, Bytes> framesOf(const std::vector<Datagram> &datagrams, int mediaType)
{
    std::map<unsigned, Bytes> frames;
    for (const Datagram &d : datagrams)
        if (d.redType() == mediaType)
            frames[d.timestamp()].insert(frames[d.timestamp()].end(), d.bytes.begin() + 13, d.bytes.end());
    return frames;
}

struct Picture
{
    int width = 0, height = 0;
    Bytes i420; // contiguous
};

inline void keepPicture(const unsigned char *const planes[3], const int strides[3], int width, int height,
                        void *user)
{
    auto *picture = static_cast<Picture *>(user);
    picture->width = width;
    picture->height = height;
    picture->i420.clear();
    const int cw = (width + 1) / 2, ch = (height + 1) / 2;
    for (int row = 0; row < height; ++row)
        picture->i420.insert(picture->i420.end(), planes[0] + row * strides[0], planes[0] + row * strides[0] + width);
    for (int p = 1; p < 3; ++p)
        for (int row = 0; row < ch; ++row)
            picture->i420.insert(picture->i420.end(), planes[p] + row * strides[p], planes[p] + row * strides[p] + cw);
}

// The picture a frame decodes to on a fresh decoder (so it must be a key frame).
inline Picture decode(const Bytes &frame)
{
    Picture picture;
    vz8video_dec *decoder = vz8video_dec::create(keepPicture, &picture, VIDEO_TYPE_H264);
    decoder->decode(frame.data(), unsigned(frame.size()));
    vz8video_dec::destory(decoder);
    return picture;
}

// The smallest mean byte difference between the picture and the test pattern's pictures
// 0 .. numbers - 1 of its size: small when the picture is one of them.
inline double distanceToTestPattern(const Picture &picture, unsigned numbers)
{
    Bytes expected(picture.i420.size());
    double best = 255;
    for (unsigned number = 0; number < numbers && !expected.empty(); ++number) {
        vz8capture_test_pattern(number, picture.width, picture.height, expected.data());
        double sum = 0;
        for (size_t i = 0; i < expected.size(); ++i)
            sum += std::abs(int(picture.i420[i]) - int(expected[i]));
        best = std::min(best, sum / double(expected.size()));
    }
    return best;
}

} // namespace video_datagrams
