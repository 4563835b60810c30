#pragma once

#include <cstdint>
#include <string>

// The bodies of the message server's frames (README.md), written and read the same way
// by the client and by any server. Readers check every length against the bytes there
// are and fail (false) on a body that is cut short; they never read past its end.
namespace vz8msg::frames {

struct Join
{
    std::uint32_t uiId = 0;
    std::uint32_t roomId = 0;
    std::string ticket; // the login ticket the platform issued to uiId
};

struct Send
{
    std::string receiver;
    std::string text;
};

struct Deliver
{
    std::uint32_t sender = 0; // protocol::serverSender for the server's own messages
    std::string text;
};

// Whole frames, ready to write.
std::string join(const Join &join);
std::string joined();
std::string send(const Send &send);
std::string deliver(const Deliver &deliver);
std::string taken();

bool readJoin(const std::string &body, Join &join);
bool readSend(const std::string &body, Send &send);
bool readDeliver(const std::string &body, Deliver &deliver);

} // namespace vz8msg::frames
