#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tcpframe {

// Largest type + body of one frame, in bytes.
constexpr std::uint32_t maxFrameBytes = 4u * 1024u * 1024u;

struct Frame
{
    std::uint8_t type = 0;
    std::string body;
};

// The wire form of one frame: 4-byte big-endian length, type, body.
std::string encodeFrame(std::uint8_t type, const std::string &body);

void putU16(std::string &out, std::uint16_t value);
void putU32(std::string &out, std::uint32_t value);
void putU64(std::string &out, std::uint64_t value);

// Reads a frame body front to back; every read fails (false, value untouched) when
// fewer bytes are left than it needs, so a lying body never reads past its end.
class BodyReader
{
public:
    explicit BodyReader(const std::string &body) : m_body(body) {}

    bool u16(std::uint16_t &value);
    bool u32(std::uint32_t &value);
    bool u64(std::uint64_t &value);
    // Takes `size` bytes.
    bool bytes(std::size_t size, std::string &value);
    // Takes everything left.
    std::string rest();
    std::size_t left() const { return m_body.size() - m_pos; }

private:
    bool unsignedBigEndian(std::size_t width, std::uint64_t &value);

    const std::string &m_body;
    std::size_t m_pos = 0;
};

} // namespace tcpframe
