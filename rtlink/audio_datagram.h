#pragma once

#include <cstdint>
#include <vector>

// One sound frame found in a room audio datagram: its numbers and where its bytes lie
// in the datagram.
struct audio_frame_ref
{
    std::uint16_t sequence;
    std::uint32_t timestamp;
    int offset;
    int length;
};

// Splits a room audio datagram: RTP header, 16-bit frame length, the frame, then
// redundant blocks {16-bit length, 16-bit sequence number, 32-bit timestamp, bytes} of
// earlier frames, all big-endian. The current frame comes first, the blocks follow in
// datagram order. Nothing for a datagram over 1460 bytes or shorter than its current
// frame; a block that runs past the end ends the reading, the frames before it stay.
std::vector<audio_frame_ref> split_audio_datagram(const std::uint8_t *data, int length);
