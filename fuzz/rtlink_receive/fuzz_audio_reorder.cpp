#include "audio_datagram.h"
#include "audio_reorder_buffer.h"

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>

// A run of room audio datagrams, each led by a 16-bit length, through the splitter
// into the reorder buffer: sequence numbers anywhere on the circle must keep the
// buffer bounded and every played frame whole.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    audio_reorder_buffer buffer([](std::shared_ptr<common_data_t> frame) {
        if (!frame || !frame->data || frame->len == 0 || frame->len > 1460)
            std::abort();
    });
    std::size_t at = 0;
    while (size - at >= 2) {
        const std::size_t length = std::min<std::size_t>(size - at - 2, static_cast<std::size_t>(data[at] << 8 | data[at + 1]));
        const std::uint8_t *datagram = data + at + 2;
        for (const audio_frame_ref &frame : split_audio_datagram(datagram, static_cast<int>(length)))
            buffer.on_frame(frame.sequence, datagram + frame.offset, static_cast<std::size_t>(frame.length));
        if (buffer.buffered() > audio_reorder_buffer::start_frames)
            std::abort();
        at += 2 + length;
    }
    return 0;
}
