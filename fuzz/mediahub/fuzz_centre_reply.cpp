#include "CentreProtocol.h"
#include "CentreReply.h"

#include "FrameSplitter.h"

#include <cstddef>
#include <cstdint>

// The input is what a recording centre sent, fed in pieces whose sizes come from the
// input itself, as the centre object's worker reads it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    tcpframe::FrameSplitter splitter;
    std::size_t offset = 0;
    while (offset < size) {
        const std::size_t piece = 1 + data[offset] % 32;
        const std::size_t take = piece < size - offset ? piece : size - offset;
        splitter.append(reinterpret_cast<const char *>(data + offset), take);
        offset += take;
        tcpframe::Frame frame;
        while (splitter.next(frame) == tcpframe::FrameSplitter::Next::Frame) {
            mediahub::CentreReply reply;
            if (!mediahub::readCentreReply(frame, reply))
                continue;
            // A reply that was read has the body its type allows, nothing more.
            const bool carriesValue = reply.kind == mediahub::CentreReply::Kind::Stored
                                      || reply.kind == mediahub::CentreReply::Kind::Error;
            if (frame.body.size() != (carriesValue ? 4u : 0u))
                __builtin_trap();
        }
    }
    return 0;
}
