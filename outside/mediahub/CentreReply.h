#pragma once

#include "Frame.h"

#include <cstdint>

namespace mediahub {

// One frame from the recording centre, read.
struct CentreReply
{
    enum class Kind { Welcome, Stored, Error, Pong };
    Kind kind = Kind::Welcome;
    std::uint32_t value = 0; // Stored: the recording's id; Error: the centre's code
};

// Reads one centre frame. False for a frame a client never gets (a client's type, an
// unknown type) or a body of the wrong length: the stream can no longer be trusted.
bool readCentreReply(const tcpframe::Frame &frame, CentreReply &reply);

} // namespace mediahub
