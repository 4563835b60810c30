#include "Frame.h"
#include "FrameSplitter.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Feeds the bytes in pieces whose sizes come from the input itself, and reads every
// whole frame the way the protocols read their bodies.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    tcpframe::FrameSplitter splitter;
    std::size_t offset = 0;
    while (offset < size) {
        const std::size_t piece = 1 + data[offset] % 64;
        const std::size_t take = piece < size - offset ? piece : size - offset;
        splitter.append(reinterpret_cast<const char *>(data + offset), take);
        offset += take;
        tcpframe::Frame frame;
        while (splitter.next(frame) == tcpframe::FrameSplitter::Next::Frame) {
            tcpframe::BodyReader reader(frame.body);
            std::uint16_t length16 = 0;
            std::uint32_t value32 = 0;
            std::uint64_t value64 = 0;
            std::string bytes;
            if (reader.u16(length16))
                reader.bytes(length16, bytes);
            reader.u32(value32);
            reader.u64(value64);
            reader.rest();
        }
    }
    return 0;
}
