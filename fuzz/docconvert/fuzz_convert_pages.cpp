/*
 * Splits the input into frames and hands them to a page receiver until it leaves its Receiving
 * state or no whole frame remains. The sink drops the progress and pages it is given.
 */
#include "FrameSplitter.h"
#include "PageReceiver.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

class Discard : public docconvert::PageReceiver::Sink
{
public:
    void progress(std::uint32_t, std::uint32_t) override {}
    void page(std::uint32_t, std::uint32_t, const std::string &) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Discard sink;
    docconvert::PageReceiver receiver(std::string(), sink);
    tcpframe::FrameSplitter splitter;
    // All bytes go in at once, so a frame cut short at the end of the input is never completed.
    splitter.append(reinterpret_cast<const char *>(data), size);
    tcpframe::Frame frame;
    while (splitter.next(frame) == tcpframe::FrameSplitter::Next::Frame) {
        if (receiver.take(frame) != docconvert::PageReceiver::State::Receiving)
            break;
    }
    return 0;
}
