/*
 * Runs the splitter over arbitrary bytes and aborts if a returned frame reaches outside them.
 */
#include "audio_datagram.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Every frame found must lie inside the datagram.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The cap also keeps the cast to int from overflowing.
    if (size > 4096)
        return 0;
    const int length = static_cast<int>(size);
    for (const audio_frame_ref &frame : split_audio_datagram(data, length)) {
        if (frame.offset < 0 || frame.length < 0 || frame.offset + frame.length > length)
            std::abort();
    }
    return 0;
}
