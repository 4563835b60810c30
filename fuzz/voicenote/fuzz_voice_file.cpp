#include "voice_file.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The input is the whole content of a voice file downloaded from the file server.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::vector<voice_file::packet> packets;
    if (voice_file::parse(data, size, packets)) {
        for (const voice_file::packet &packet : packets) {
            if (packet.empty() || voice_file::packet_tenths_ms(packet.data(), packet.size()) != 200)
                __builtin_trap();
        }
    }
    return 0;
}
