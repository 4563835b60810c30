/*
 * Writes and reads the bytes of length-prefixed frames. putBigEndian() and unsignedBigEndian()
 * mirror each other and the fixed-width functions wrap them, so both sides agree on the byte
 * order. BodyReader refers to the body without copying it, so the body must outlive the reader.
 */
#include "Frame.h"

namespace tcpframe {

static void putBigEndian(std::string &out, std::uint64_t value, int width)
{
    // The highest byte goes first: 0x1234 at width 2 gives 0x12, then 0x34.
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFFu));
}

void putU16(std::string &out, std::uint16_t value) { putBigEndian(out, value, 2); }
void putU32(std::string &out, std::uint32_t value) { putBigEndian(out, value, 4); }
void putU64(std::string &out, std::uint64_t value) { putBigEndian(out, value, 8); }

std::string encodeFrame(std::uint8_t type, const std::string &body)
{
    std::string frame;
    frame.reserve(5 + body.size());
    // The length counts the type byte too: body "abc" gives length 4 and 8 bytes in all.
    putU32(frame, static_cast<std::uint32_t>(body.size() + 1));
    frame.push_back(static_cast<char>(type));
    frame += body;
    return frame;
}

bool BodyReader::unsignedBigEndian(std::size_t width, std::uint64_t &value)
{
    if (left() < width)
        return false;
    std::uint64_t result = 0;
    for (std::size_t i = 0; i < width; ++i)
        result = (result << 8) | static_cast<unsigned char>(m_body[m_pos + i]);
    m_pos += width;
    value = result;
    return true;
}

bool BodyReader::u16(std::uint16_t &value)
{
    std::uint64_t wide = 0;
    if (!unsignedBigEndian(2, wide))
        return false;
    value = static_cast<std::uint16_t>(wide);
    return true;
}

bool BodyReader::u32(std::uint32_t &value)
{
    std::uint64_t wide = 0;
    if (!unsignedBigEndian(4, wide))
        return false;
    value = static_cast<std::uint32_t>(wide);
    return true;
}

bool BodyReader::u64(std::uint64_t &value)
{
    return unsignedBigEndian(8, value);
}

bool BodyReader::bytes(std::size_t size, std::string &value)
{
    // Compared with what is left, because m_pos + size could wrap around for a huge size.
    if (left() < size)
        return false;
    value.assign(m_body, m_pos, size);
    m_pos += size;
    return true;
}

std::string BodyReader::rest()
{
    std::string value = m_body.substr(m_pos);
    m_pos = m_body.size();
    return value;
}

} // namespace tcpframe
