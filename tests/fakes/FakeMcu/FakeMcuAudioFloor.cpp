/*
 * Turns the audio datagrams of changing speakers into one numbered room stream. take() splits a
 * datagram into its current frame and redundant copies, checks that the sender may speak, opens a
 * turn for a new or restarted speaker and renumbers the frames by the turn's fixed offset. A
 * refused datagram changes no state, and a new turn goes on from the number where the last one
 * stopped.
 */
#include "FakeMcuAudioFloor.h"

#include "byte_order.h"

namespace {

constexpr std::size_t rtpHeaderBytes = 12;
constexpr std::size_t lengthBytes = 2;
constexpr std::size_t blockHeaderBytes = 8;

// True when a comes after b in 16-bit wrap order.
bool after16(std::uint16_t a, std::uint16_t b)
{
    // Works across the wrap: 2 - 65535 is 3 in 16 bits, so 2 comes after 65535; the other way
    // round gives 65533.
    return a != b && static_cast<std::uint16_t>(a - b) < 32768;
}

} // namespace

// Current frame first, then the redundant blocks in datagram order. A block that runs
// past the end ends the list; a datagram shorter than its current frame gives false.
bool FakeMcuAudioFloor::split(const Bytes &datagram, std::vector<Frame> &frames)
{
    if (datagram.size() < rtpHeaderBytes + lengthBytes)
        return false;
    const std::size_t length = byte_order::get_be16(datagram.data() + rtpHeaderBytes);
    std::size_t at = rtpHeaderBytes + lengthBytes;
    if (datagram.size() - at < length)
        return false;
    frames.push_back({byte_order::get_be16(datagram.data() + 2), at, length, 0});
    at += length;
    while (datagram.size() - at >= blockHeaderBytes) {
        const std::size_t blockLength = byte_order::get_be16(datagram.data() + at);
        if (datagram.size() - at - blockHeaderBytes < blockLength)
            break;
        frames.push_back({byte_order::get_be16(datagram.data() + at + 2), at + blockHeaderBytes,
                          blockLength, at});
        at += blockHeaderBytes + blockLength;
    }
    return true;
}

FakeMcuAudioFloor::Bytes FakeMcuAudioFloor::take(std::uint32_t from, const Bytes &datagram,
                                                 std::uint32_t nowMs)
{
    std::vector<Frame> frames;
    if (!split(datagram, frames))
        return {};
    const std::uint16_t sequence = frames.front().sequence;
    if (!mayTake(from, nowMs))
        return {};
    // With newest 1000, number 0 is a restart, while 960 is only 40 back and counts as late. The
    // after16() test is needed because a plain next number, 1001, gives a difference of 65535.
    const bool isRestart = m_hasSpeaker && m_speaker == from
        && static_cast<std::uint16_t>(m_speakerNewest - sequence) > restartBackstep
        && !after16(sequence, m_speakerNewest);
    if (!m_hasSpeaker || m_speaker != from || isRestart)
        beginTurn(from, sequence);
    if (!isInTurn(sequence))
        return {};
    m_lastHeardMs = nowMs;
    if (after16(sequence, m_speakerNewest))
        m_speakerNewest = sequence;
    const std::uint16_t roomSequence = static_cast<std::uint16_t>(sequence + m_offset);
    // Stays one past the highest room number given out; a late datagram does not pull it back.
    if (!after16(m_nextRoomSequence, roomSequence))
        m_nextRoomSequence = static_cast<std::uint16_t>(roomSequence + 1);
    return renumber(datagram, frames);
}

bool FakeMcuAudioFloor::mayTake(std::uint32_t from, std::uint32_t nowMs) const
{
    // Heard last at 1000, a speaker can be displaced from 1500 on; the unsigned difference also
    // holds across the tick's wrap.
    return !m_hasSpeaker || m_speaker == from || nowMs - m_lastHeardMs >= floorReleaseMs;
}

void FakeMcuAudioFloor::beginTurn(std::uint32_t from, std::uint16_t sequence)
{
    m_hasSpeaker = true;
    m_speaker = from;
    m_turnFirst = sequence;
    m_speakerNewest = sequence;
    // With 300 next and the speaker at 65000 the offset is 836, and 65000 + 836 wraps to 300.
    m_offset = static_cast<std::uint16_t>(m_nextRoomSequence - sequence);
}

bool FakeMcuAudioFloor::isInTurn(std::uint16_t sequence) const
{
    return !after16(m_turnFirst, sequence);
}

FakeMcuAudioFloor::Bytes FakeMcuAudioFloor::renumber(const Bytes &datagram,
                                                     const std::vector<Frame> &frames) const
{
    const Frame &current = frames.front();
    Bytes out(datagram.begin(), datagram.begin() + current.offset + current.length);
    byte_order::put_be16(out.data() + 2, static_cast<std::uint16_t>(current.sequence + m_offset));
    for (std::size_t i = 1; i < frames.size(); ++i) {
        const Frame &block = frames[i];
        // An older block could get a room number already used by the speaker before.
        if (!isInTurn(block.sequence))
            continue;
        const std::size_t at = out.size();
        out.insert(out.end(), datagram.begin() + block.blockOffset,
                   datagram.begin() + block.offset + block.length);
        byte_order::put_be16(out.data() + at + 2, static_cast<std::uint16_t>(block.sequence + m_offset));
    }
    return out;
}
