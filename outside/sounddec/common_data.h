#pragma once

#include <cstdint>
#include <memory>

// One encoded frame handed between the libraries and the sound decoder: the bytes
// in a buffer shared by everyone who still needs them, and their count.
struct common_data_t
{
    std::shared_ptr<unsigned char[]> data;
    std::uint32_t len = 0;
};
