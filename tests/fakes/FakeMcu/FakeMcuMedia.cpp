/*
 * Turns each incoming media datagram into a list of copies with their recipients, without sending
 * anything. A 4-byte datagram updates the address table; the rest must pass senderOf before its
 * payload type picks the recipients. The room supplies membership and receiver lists and is read
 * but not changed, while audio first goes through m_floor, which may hold it back. addressOf then
 * gives the address for each recipient.
 */
#include "FakeMcuMedia.h"

#include "byte_order.h"
#include "mcu_wire.h"

namespace {

constexpr std::size_t registrationBytes = 4;
constexpr std::size_t rtpHeaderBytes = 12;
constexpr int rtpVersion = 2;
constexpr int audioPayloadType = 2;
// Video payload types are the media type + 101: 102 first camera, 105 screen, 109 second camera.
constexpr int videoTypeBase = 101;

// The comparison comes first so that the subtraction stays positive before the cast to unsigned:
// 105 gives type 4, while 101 or less is refused.
bool isVideoPayloadType(int payloadType)
{
    return payloadType > videoTypeBase && mcu_wire::is_video_type(static_cast<unsigned>(payloadType - videoTypeBase));
}

bool sameAddress(const sockaddr_in &a, const sockaddr_in &b)
{
    return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

} // namespace

std::uint16_t MediaDatagram::sequence() const
{
    return bytes.size() >= rtpHeaderBytes ? byte_order::get_be16(bytes.data() + 2) : 0;
}

std::uint32_t MediaDatagram::timestamp() const
{
    return bytes.size() >= rtpHeaderBytes ? byte_order::get_be32(bytes.data() + 4) : 0;
}

std::vector<FakeMcuMedia::Forward> FakeMcuMedia::handle(const sockaddr_in &source, const Bytes &datagram,
                                                        std::uint32_t nowMs, std::uint32_t &member)
{
    member = 0;
    if (datagram.size() == registrationBytes) {
        const std::uint32_t id = byte_order::get_be32(datagram.data());
        if (m_room.hasUser(id)) {
            // A repeated registration replaces the address, so a member can move to another port.
            m_addresses[id] = source;
            member = id;
        }
        return {};
    }
    // A nonzero member also means that the 12 header bytes are there, so byte 1 can be read below.
    member = senderOf(source, datagram);
    if (member == 0)
        return {};
    // The top bit of this byte is the RTP marker, not part of the type: 0xE6 gives 102.
    const int payloadType = datagram[1] & 0x7f;
    if (payloadType == audioPayloadType) {
        const Bytes renumbered = m_floor.take(member, datagram, nowMs);
        return renumbered.empty() ? std::vector<Forward>{}
                                  : toEach(m_room.audioListeners(), member, renumbered);
    }
    if (isVideoPayloadType(payloadType))
        return toEach(m_room.receiversOf(member, payloadType - videoTypeBase), member, datagram);
    return {};
}

// The member an RTP datagram comes from: its SSRC, when that is a member of the room
// and the datagram does not come from another member's registered address.
std::uint32_t FakeMcuMedia::senderOf(const sockaddr_in &source, const Bytes &datagram) const
{
    if (datagram.size() < rtpHeaderBytes || (datagram[0] >> 6) != rtpVersion)
        return 0;
    const std::uint32_t ssrc = byte_order::get_be32(datagram.data() + 8);
    // An address nobody registered gives 0, and the SSRC alone then decides.
    const std::uint32_t registered = registeredAt(source);
    if (!m_room.hasUser(ssrc) || (registered != 0 && registered != ssrc))
        return 0;
    return ssrc;
}

std::uint32_t FakeMcuMedia::registeredAt(const sockaddr_in &source) const
{
    for (const auto &entry : m_addresses) {
        if (sameAddress(entry.second, source))
            return entry.first;
    }
    return 0;
}

std::vector<FakeMcuMedia::Forward> FakeMcuMedia::toEach(const std::vector<std::uint32_t> &members,
                                                        std::uint32_t except, const Bytes &datagram)
{
    std::vector<Forward> forwards;
    for (std::uint32_t to : members) {
        if (to != except)
            forwards.push_back({to, datagram});
    }
    return forwards;
}

// Leaves `address` untouched when it returns false.
bool FakeMcuMedia::addressOf(std::uint32_t member, sockaddr_in &address) const
{
    auto found = m_addresses.find(member);
    if (found == m_addresses.end())
        return false;
    address = found->second;
    return true;
}
