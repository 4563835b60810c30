#pragma once

#include <cstdint>
#include <memory>

// One complete frame of a received stream (H.264 Annex B), shared without copying
// between its receiver and its decoder; freed with the last reference.
struct encoded_frame
{
    std::shared_ptr<const std::uint8_t[]> bytes;
    int length = 0;
    std::uint32_t timestamp = 0; // the sender's frame time, milliseconds
    bool is_key = false;         // decodable without the frames before it
};
