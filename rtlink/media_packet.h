#pragma once

#include <cstdint>
#include <memory>

// One received datagram (RTP header included), shared without copying between the media
// receiver and the stream receivers it is handed to.
struct media_packet_t
{
    std::shared_ptr<const std::uint8_t[]> bytes;
    int length = 0;
};

// Copies `length` bytes into a new shared packet.
media_packet_t make_media_packet(const std::uint8_t *data, int length);
