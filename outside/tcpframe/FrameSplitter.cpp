#include "FrameSplitter.h"

namespace tcpframe {

// Handed-out bytes are cut off the buffer once they are this many, so a long
// connection neither grows the buffer nor copies it for every frame.
static constexpr std::size_t compactAfterBytes = 64 * 1024;

FrameSplitter::Next FrameSplitter::next(Frame &frame)
{
    if (m_isBroken)
        return Next::Malformed;
    if (m_consumed >= compactAfterBytes) {
        m_buffer.erase(0, m_consumed);
        m_consumed = 0;
    }
    const std::size_t available = m_buffer.size() - m_consumed;
    if (available < 4)
        return Next::NeedMore;
    std::uint32_t length = 0;
    for (std::size_t i = 0; i < 4; ++i)
        length = (length << 8) | static_cast<unsigned char>(m_buffer[m_consumed + i]);
    if (length == 0 || length > maxFrameBytes) {
        m_isBroken = true;
        return Next::Malformed;
    }
    if (available - 4 < length)
        return Next::NeedMore;
    frame.type = static_cast<std::uint8_t>(m_buffer[m_consumed + 4]);
    frame.body.assign(m_buffer, m_consumed + 5, length - 1);
    m_consumed += 4 + length;
    return Next::Frame;
}

} // namespace tcpframe
