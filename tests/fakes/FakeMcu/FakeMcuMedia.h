#pragma once

#include "FakeMcuAudioFloor.h"
#include "FakeMcuRoom.h"

#include <cstdint>
#include <map>
#include <vector>

#include <netinet/in.h>

// One datagram that reached the fake MCU's media port.
struct MediaDatagram
{
    std::uint32_t userId = 0; // the member it came from; 0 when it names none of the room
    std::vector<std::uint8_t> bytes;
    std::uint32_t arrivalMs = 0;

    bool isRegistration() const { return bytes.size() == 4; }
    // The RTP payload type, -1 for anything shorter than an RTP header.
    int payloadType() const { return bytes.size() >= 12 ? bytes[1] & 0x7f : -1; }
    std::uint16_t sequence() const;
    std::uint32_t timestamp() const;
};

// The media routing of the fake MCU: learns members' media addresses from their
// registration datagrams and tells which members each RTP datagram goes to: video by
// SSRC and payload type to the members receiving that stream, room audio of the member
// holding the floor to the members listening to the room. Pure logic; the caller
// passes time and addresses. Rules in README.md.
class FakeMcuMedia
{
public:
    using Bytes = FakeMcuRoom::Bytes;
    struct Forward
    {
        std::uint32_t to;
        Bytes bytes;
    };

    explicit FakeMcuMedia(const FakeMcuRoom &room) : m_room(room) {}

    // Handles one datagram from `source`; `member` becomes the member it came from (0
    // when none). Returns what goes to which member.
    std::vector<Forward> handle(const sockaddr_in &source, const Bytes &datagram, std::uint32_t nowMs,
                                std::uint32_t &member);

    // The address a member registered from; false when it has not registered.
    bool addressOf(std::uint32_t member, sockaddr_in &address) const;
    const FakeMcuAudioFloor &audioFloor() const { return m_floor; }

private:
    std::uint32_t registeredAt(const sockaddr_in &source) const;
    std::uint32_t senderOf(const sockaddr_in &source, const Bytes &datagram) const;
    static std::vector<Forward> toEach(const std::vector<std::uint32_t> &members, std::uint32_t except,
                                       const Bytes &datagram);

    const FakeMcuRoom &m_room;
    std::map<std::uint32_t, sockaddr_in> m_addresses; // member -> registered address
    FakeMcuAudioFloor m_floor;
};
