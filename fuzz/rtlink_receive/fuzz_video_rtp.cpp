#include "DatagramRecords.h"

#include "frame_assembler.h"

#include <cstdlib>

namespace {

// Every frame handed on must have bytes behind its length, and stalls must alternate.
class CheckingSink : public frame_sink
{
public:
    void on_frame(const encoded_frame &frame) override
    {
        if (frame.length < 0 || (frame.length > 0 && !frame.bytes))
            std::abort();
        volatile std::uint8_t last = frame.length ? frame.bytes[frame.length - 1] : 0;
        (void)last;
    }
    void on_stall(bool stalled) override
    {
        if (stalled == m_isStalled)
            std::abort();
        m_isStalled = stalled;
    }

private:
    bool m_isStalled = false;
};

} // namespace

// A camera stream's datagrams in any order and shape: assembly must neither crash nor
// build a retransmission list longer than its limit.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > 65536)
        return 0;
    CheckingSink sink;
    frame_assembler assembler(1, sink);
    for_each_record(data, size, [&](const std::uint8_t *datagram, unsigned length) {
        assembler.feed(datagram, length);
        if (assembler.nack_list().size() > frame_assembler::nack_list_limit)
            std::abort();
    });
    return 0;
}
