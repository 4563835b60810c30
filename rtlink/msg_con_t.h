#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A chunked in-room message being assembled: its buffer of `total` bytes, how many of
// them arrived, and when the last chunk came (ms tick) so a stale one can be dropped.
struct msg_con_t
{
    std::vector<std::uint8_t> buffer;
    std::size_t assembled = 0;
    std::uint32_t last_chunk_ms = 0;
};
