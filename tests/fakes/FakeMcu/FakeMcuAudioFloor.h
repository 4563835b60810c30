#pragma once

#include <cstdint>
#include <vector>

// The room audio of the fake MCU: one member speaks at a time, and the speaker's
// datagrams are renumbered into the room's one sequence space, so that a listener sees
// a single stream even when the floor passes to another member or a speaker starts
// again from sequence number 0. Pure logic; the caller passes the time.
class FakeMcuAudioFloor
{
public:
    using Bytes = std::vector<std::uint8_t>;

    // A speaker silent this long gives up the floor, milliseconds.
    static constexpr std::uint32_t floorReleaseMs = 500;
    // A speaker's number falling back further than this starts a new turn (a restarted sender).
    static constexpr std::uint16_t restartBackstep = 50;

    // The datagram to forward for member `from`, renumbered; empty when the member does not
    // hold the floor or the datagram is malformed. Redundant copies of frames sent before
    // the speaker's turn began are left out.
    Bytes take(std::uint32_t from, const Bytes &datagram, std::uint32_t nowMs);

    bool hasSpeaker() const { return m_hasSpeaker; }
    std::uint32_t speaker() const { return m_speaker; }

private:
    struct Frame
    {
        std::uint16_t sequence;
        std::size_t offset; // of the frame's own bytes
        std::size_t length;
        std::size_t blockOffset; // of its redundant block header; 0 for the current frame
    };

    static bool split(const Bytes &datagram, std::vector<Frame> &frames);
    bool mayTake(std::uint32_t from, std::uint32_t nowMs) const;
    void beginTurn(std::uint32_t from, std::uint16_t sequence);
    bool isInTurn(std::uint16_t sequence) const;
    Bytes renumber(const Bytes &datagram, const std::vector<Frame> &frames) const;

    bool m_hasSpeaker = false;
    std::uint32_t m_speaker = 0;
    std::uint32_t m_lastHeardMs = 0;
    std::uint16_t m_turnFirst = 0;      // the speaker's first number of this turn
    std::uint16_t m_speakerNewest = 0;  // the speaker's newest number so far
    std::uint16_t m_offset = 0;         // room number minus speaker number
    std::uint16_t m_nextRoomSequence = 0;
};
