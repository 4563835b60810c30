// Feeds datagrams to the KCP engine and reads whatever messages come out.
// Input: repeated {datagram length (2 bytes), datagram}.
#include "kcp_core.h"
#include "kcp_settings.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    kcp_core kcp(0x01020304, [](const std::uint8_t *, std::size_t) {});
    kcp_settings::apply(kcp);
    std::uint32_t nowMs = 0;
    std::vector<std::uint8_t> message;
    while (size >= 2) {
        std::size_t length = static_cast<std::size_t>(data[0] << 8 | data[1]);
        data += 2;
        size -= 2;
        length = length < size ? length : size;
        std::vector<std::uint8_t> datagram(data, data + length);
        kcp.input(datagram.data(), datagram.size());
        while (kcp.recv(message) >= 0) {
        }
        nowMs += 10;
        kcp.update(nowMs);
        data += length;
        size -= length;
    }
    return 0;
}
