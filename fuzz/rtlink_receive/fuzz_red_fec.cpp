#include "DatagramRecords.h"

#include "received_fec_packet.h"

#include <cstdlib>

namespace {

// A reported media datagram lies within the largest datagram and leads with the RED
// byte of the media type.
void check_media(const vz8rtp_header *header, const unsigned char *payload, unsigned length, void *)
{
    if (!header || !payload || length < 1 || length > 1460 - 12 || payload[0] != 1)
        std::abort();
}

} // namespace

// RED media and parity datagrams of one stream in any order and shape.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > 65536)
        return 0;
    auto receiver = received_fec_packet::create(102, 101, 1, check_media, nullptr);
    for_each_record(data, size, [&](const std::uint8_t *datagram, unsigned length) {
        receiver->feed(datagram, length);
    });
    return 0;
}
