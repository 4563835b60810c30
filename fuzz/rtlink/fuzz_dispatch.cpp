// Feeds a run of signalling messages into the dispatch of a link that never connects.
// Input: repeated {command selector (1 byte), payload length (2 bytes), payload}.
#include "NullCallbacks.h"

#include "msg_header.h"
#include "rtlink_p.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

const std::uint32_t commands[] = {0,  1,  2,  5,  6,  7,  8,  9,  10, 11, 12, 14, 15, 19, 21, 24,
                                  25, 26, 27, 29, 30, 31, 32, 33, 35, 36, 37, 39, 40, 41, 42, 43,
                                  44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 100002, 3};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    NullCallbacks callbacks;
    rtlink link(&callbacks, 1, 2, "127.0.0.1", 9, rtlink::start_mode::offline);
    while (size >= 3) {
        const std::uint32_t command = commands[data[0] % (sizeof commands / sizeof commands[0])];
        std::size_t length = static_cast<std::size_t>(data[1] << 8 | data[2]);
        data += 3;
        size -= 3;
        length = length < size ? length : size;
        // An exact-size copy: reading past the payload trips the address sanitizer.
        std::vector<std::uint8_t> payload(data, data + length);
        msg_header header{0, static_cast<std::uint16_t>(length), command};
        link.dispatch(header, payload.data());
        data += length;
        size -= length;
    }
    return 0;
}
