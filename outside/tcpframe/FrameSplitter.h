#pragma once

#include "Frame.h"

#include <cstddef>
#include <string>

namespace tcpframe {

// Cuts a received byte stream into frames. Not thread-safe: one reader thread.
class FrameSplitter
{
public:
    enum class Next { Frame, NeedMore, Malformed };

    void append(const char *data, std::size_t size) { m_buffer.append(data, size); }

    // Frame: `frame` holds the next whole frame. NeedMore: wait for more bytes.
    // Malformed: the length field is 0 or above maxFrameBytes; the stream is lost and
    // every later call says Malformed again.
    Next next(Frame &frame);

private:
    std::string m_buffer;
    std::size_t m_consumed = 0; // bytes of m_buffer already handed out
    bool m_isBroken = false;
};

} // namespace tcpframe
