/*
 * Turns one frame from the centre into a reply kind and, for stored and error, its number.
 */
#include "CentreReply.h"

#include "CentreProtocol.h"

namespace mediahub {

namespace {

bool emptyBody(const tcpframe::Frame &frame)
{
    return frame.body.empty();
}

// The number must fill the body exactly: 4 bytes pass, while 3 or 5 give false.
bool onlyU32(const tcpframe::Frame &frame, std::uint32_t &value)
{
    tcpframe::BodyReader reader(frame.body);
    return reader.u32(value) && reader.left() == 0;
}

} // namespace

// The kind is set before the body is checked, so a reply is usable only after true.
bool readCentreReply(const tcpframe::Frame &frame, CentreReply &reply)
{
    switch (frame.type) {
    case frame::welcome:
        reply.kind = CentreReply::Kind::Welcome;
        return emptyBody(frame);
    case frame::pong:
        reply.kind = CentreReply::Kind::Pong;
        return emptyBody(frame);
    case frame::stored:
        reply.kind = CentreReply::Kind::Stored;
        return onlyU32(frame, reply.value);
    case frame::error:
        reply.kind = CentreReply::Kind::Error;
        return onlyU32(frame, reply.value);
    default:
        return false;
    }
}

} // namespace mediahub
