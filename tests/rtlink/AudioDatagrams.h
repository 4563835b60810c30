#pragma once

#include "byte_order.h"

#include <cstdint>
#include <vector>

// One sound frame as a sender sends it.
struct SentAudioFrame
{
    std::uint16_t sequence = 0;
    std::uint32_t timestamp = 0;
    std::vector<std::uint8_t> bytes;
};

// The room audio datagram of frames[index], laid out as the sender lays it out: RTP
// header, frame length, frame, then (with redundancy) the two frames before it as
// blocks, the older first.
inline std::vector<std::uint8_t> audioDatagram(const std::vector<SentAudioFrame> &frames, std::size_t index,
                                               bool withRedundancy = true, std::uint32_t ssrc = 9)
{
    const SentAudioFrame &frame = frames[index];
    std::vector<std::uint8_t> datagram(14);
    datagram[0] = 0x90;
    datagram[1] = 0x82;
    byte_order::put_be16(&datagram[2], frame.sequence);
    byte_order::put_be32(&datagram[4], frame.timestamp);
    byte_order::put_be32(&datagram[8], ssrc);
    byte_order::put_be16(&datagram[12], static_cast<std::uint16_t>(frame.bytes.size()));
    datagram.insert(datagram.end(), frame.bytes.begin(), frame.bytes.end());
    const std::size_t first = withRedundancy && index >= 2 ? index - 2 : index;
    for (std::size_t earlier = first; earlier < index; ++earlier) {
        const SentAudioFrame &block = frames[earlier];
        std::uint8_t head[8];
        byte_order::put_be16(head, static_cast<std::uint16_t>(block.bytes.size()));
        byte_order::put_be16(head + 2, block.sequence);
        byte_order::put_be32(head + 4, block.timestamp);
        datagram.insert(datagram.end(), head, head + 8);
        datagram.insert(datagram.end(), block.bytes.begin(), block.bytes.end());
    }
    return datagram;
}
