// Feeds chunks of in-room messages to the reassembly. Input: repeated {clock step
// (1 byte, x100 ms), chunk length (2 bytes), chunk}. A completed message must be exactly
// as long as its announced total.
#include "chunk_assembler.h"

#include "byte_order.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    chunk_assembler assembler;
    std::uint32_t nowMs = 0;
    while (size >= 3) {
        nowMs += data[0] * 100u;
        std::size_t length = static_cast<std::size_t>(data[1] << 8 | data[2]);
        data += 3;
        size -= 3;
        length = length < size ? length : size;
        std::vector<std::uint8_t> chunk(data, data + length);
        std::uint32_t source = 0;
        std::vector<std::uint8_t> message;
        if (assembler.feed(chunk.data(), chunk.size(), nowMs, source, message)
                == chunk_assembler::outcome::complete
            && message.size() != byte_order::get_be32(chunk.data() + 8))
            std::abort();
        data += length;
        size -= length;
    }
    return 0;
}
