#include "MsgFrames.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Any bytes as the body of each frame the message server protocol reads: a join (as a
// server reads it), a send, a delivery (as the client reads it). Each is read or refused.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string body(reinterpret_cast<const char *>(data), size);
    vz8msg::frames::Join join;
    if (vz8msg::frames::readJoin(body, join) && vz8msg::frames::join(join).size() != body.size() + 5)
        __builtin_trap(); // a join read back writes the same bytes
    vz8msg::frames::Send send;
    vz8msg::frames::readSend(body, send);
    vz8msg::frames::Deliver deliver;
    if (vz8msg::frames::readDeliver(body, deliver) && deliver.text.size() + 4 != body.size())
        __builtin_trap();
    return 0;
}
