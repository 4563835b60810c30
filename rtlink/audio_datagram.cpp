/*
 * Finds the frames in a datagram without copying them: the results hold offsets into the caller's
 * buffer. Each length field is checked against the bytes left before its frame is listed.
 */
#include "audio_datagram.h"

#include "byte_order.h"

namespace {

constexpr int max_datagram_bytes = 1460;
constexpr int rtp_header_bytes = 12;
constexpr int frame_start = rtp_header_bytes + 2;
constexpr int block_header_bytes = 8;

} // namespace

std::vector<audio_frame_ref> split_audio_datagram(const std::uint8_t *data, int length)
{
    std::vector<audio_frame_ref> frames;
    if (!data || length < frame_start || length > max_datagram_bytes)
        return frames;
    const int current = byte_order::get_be16(data + rtp_header_bytes);
    if (length < frame_start + current)
        return frames;
    frames.push_back({byte_order::get_be16(data + 2), byte_order::get_be32(data + 4), frame_start, current});
    // With a current frame of 100 bytes the first block header lies at 114; if it announces 80
    // bytes, they start at 122 and the next header at 202.
    for (int at = frame_start + current; length - at >= block_header_bytes;) {
        const int repeated = byte_order::get_be16(data + at);
        if (length - at - block_header_bytes < repeated)
            break;
        frames.push_back({byte_order::get_be16(data + at + 2), byte_order::get_be32(data + at + 4),
                          at + block_header_bytes, repeated});
        at += block_header_bytes + repeated;
    }
    return frames;
}
