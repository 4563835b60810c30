/*
 * Builds and parses the message server's frames. A writer appends its fields to a body string and
 * wraps it with tcpframe::encodeFrame; a reader is given just the body and walks it with a
 * BodyReader. Each writer and its reader must keep the same field order, since nothing in the body
 * marks where a field starts.
 */
#include "MsgFrames.h"

#include "MsgProtocol.h"

#include "Frame.h"

namespace vz8msg::frames {

namespace {

void putShortText(std::string &out, const std::string &text)
{
    tcpframe::putU16(out, static_cast<std::uint16_t>(text.size()));
    out += text.substr(0, 0xFFFF);
}

bool readShortText(tcpframe::BodyReader &reader, std::string &text)
{
    std::uint16_t length = 0;
    return reader.u16(length) && reader.bytes(length, text);
}

} // namespace

std::string join(const Join &join)
{
    std::string body;
    tcpframe::putU32(body, join.uiId);
    tcpframe::putU32(body, join.roomId);
    putShortText(body, join.ticket);
    return tcpframe::encodeFrame(protocol::join, body);
}

std::string joined()
{
    return tcpframe::encodeFrame(protocol::joined, std::string());
}

std::string send(const Send &send)
{
    std::string body;
    putShortText(body, send.receiver);
    // The text has no length of its own and runs to the end of the body, so it must stay the last
    // field; with receiver "888" it starts at offset 5.
    body += send.text;
    return tcpframe::encodeFrame(protocol::send, body);
}

std::string deliver(const Deliver &deliver)
{
    std::string body;
    tcpframe::putU32(body, deliver.sender);
    body += deliver.text;
    return tcpframe::encodeFrame(protocol::deliver, body);
}

std::string taken()
{
    return tcpframe::encodeFrame(protocol::taken, std::string());
}

bool readJoin(const std::string &body, Join &join)
{
    tcpframe::BodyReader reader(body);
    // The left() check refuses a join with bytes after the ticket. On false, fields read before
    // the failure are already overwritten.
    return reader.u32(join.uiId) && reader.u32(join.roomId) && readShortText(reader, join.ticket)
           && reader.left() == 0;
}

bool readSend(const std::string &body, Send &send)
{
    tcpframe::BodyReader reader(body);
    if (!readShortText(reader, send.receiver))
        return false;
    send.text = reader.rest();
    return true;
}

bool readDeliver(const std::string &body, Deliver &deliver)
{
    tcpframe::BodyReader reader(body);
    if (!reader.u32(deliver.sender))
        return false;
    deliver.text = reader.rest();
    return true;
}

} // namespace vz8msg::frames
