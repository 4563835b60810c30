// Feeds arbitrary datagrams to the fake MCU's media port logic: a room where member 7
// publishes camera and microphone and member 8 receives both, so that registrations,
// video forwarding, the audio floor's renumbering and the fault stage all see the bytes.
// The input is cut into datagrams at each 0xFF 0xFE pair; the byte before a datagram
// picks the sending address.
#include "FakeMcu/FakeMcuFaults.h"
#include "FakeMcu/FakeMcuMedia.h"
#include "FakeMcu/FakeMcuRoom.h"

#include <cstddef>
#include <cstdint>

namespace {

FakeMcuRoom::Bytes fields(std::uint32_t a, std::uint32_t b)
{
    return {std::uint8_t(a >> 24), std::uint8_t(a >> 16), std::uint8_t(a >> 8), std::uint8_t(a),
            std::uint8_t(b >> 24), std::uint8_t(b >> 16), std::uint8_t(b >> 8), std::uint8_t(b)};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FakeMcuRoom room(4000);
    for (std::uint32_t id : {7u, 8u})
        room.handle(id, 0, fields(id, 3));
    for (std::uint32_t type : {1u, 2u}) {
        room.handle(7, 3, fields(7, type));
        room.handle(8, 17, fields(7, type));
    }
    FakeMcuMedia media(room);
    FakeMcuFaults faults;
    faults.setRates({30, 10, 10, 5, 1});
    std::uint32_t now = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= size; ++i) {
        if (i < size && !(i + 1 < size && data[i] == 0xFF && data[i + 1] == 0xFE))
            continue;
        if (i > start) {
            sockaddr_in from{};
            from.sin_port = data[start];
            std::uint32_t member = 0;
            const FakeMcuRoom::Bytes datagram(data + start + 1, data + i);
            for (const FakeMcuMedia::Forward &forward : media.handle(from, datagram, now, member))
                faults.submit(forward.to, forward.bytes, now);
            faults.takeDue(now);
            now += 7;
        }
        start = i + 2;
    }
    return 0;
}
