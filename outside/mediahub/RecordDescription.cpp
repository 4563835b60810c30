/*
 * Parses upload descriptions and push addresses, and packs the results into frame bodies with
 * length prefixes. descriptionFields feeds recordFrameBody, and liveStreamOf feeds liveStartBody.
 * The functions keep no state. Both body builders return an empty string for input that does not
 * fit, which cannot be mistaken for a result because a real body starts with fixed-size numbers.
 */
#include "RecordDescription.h"

#include "Frame.h"

namespace mediahub {

namespace {

constexpr std::size_t maxU16 = 0xFFFF;
// Room for the file size, the counts and the name in a frame beside the fields.
constexpr std::size_t headRoomBytes = 64 * 1024;

} // namespace

// For example, "a=1,b=x=y,z" gives a with "1" and b with "x=y,z": the second "=" stays in the
// value, and "z" is joined back on with its comma.
std::vector<RecordField> descriptionFields(const std::string &text)
{
    std::vector<RecordField> fields;
    std::size_t start = 0;
    // The "<=" admits the empty piece behind a trailing comma, so "a=1," keeps the value "1,".
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        const std::string piece = text.substr(start, comma - start);
        const std::size_t equals = piece.find('=');
        if (equals != std::string::npos && equals > 0)
            fields.emplace_back(piece.substr(0, equals), piece.substr(equals + 1));
        else if (!fields.empty())
            fields.back().second += "," + piece;
        start = comma + 1;
    }
    return fields;
}

std::string recordFrameBody(std::uint64_t fileSize, const std::vector<RecordField> &fields,
                            const std::string &fileName)
{
    if (fields.size() > maxU16)
        return {};
    std::string body;
    tcpframe::putU64(body, fileSize);
    tcpframe::putU16(body, static_cast<std::uint16_t>(fields.size()));
    for (const RecordField &field : fields) {
        if (field.first.size() > maxU16)
            return {};
        tcpframe::putU16(body, static_cast<std::uint16_t>(field.first.size()));
        body += field.first;
        tcpframe::putU32(body, static_cast<std::uint32_t>(field.second.size()));
        body += field.second;
        // Checked after each field, so the body stops growing at the first one that does not fit;
        // the file name added below draws on the reserved room.
        if (body.size() + headRoomBytes > tcpframe::maxFrameBytes)
            return {};
    }
    body += fileName;
    return body;
}

// The query is cut off before the last "/" is sought, so a "/" in the key does no harm:
// "a/b/room7?k=v/w" gives the name "room7" and the key "k=v/w". Without "?" the key stays empty.
LiveStream liveStreamOf(const std::string &pushAddress)
{
    const std::size_t question = pushAddress.find('?');
    const std::string path = pushAddress.substr(0, question);
    const std::size_t slash = path.rfind('/');
    LiveStream stream;
    stream.name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (question != std::string::npos)
        stream.key = pushAddress.substr(question + 1);
    return stream;
}

// Only the name has a length prefix; the key runs to the end of the body.
std::string liveStartBody(const LiveStream &stream)
{
    if (stream.name.size() > maxU16 || stream.key.size() > maxU16)
        return {};
    std::string body;
    tcpframe::putU16(body, static_cast<std::uint16_t>(stream.name.size()));
    body += stream.name;
    body += stream.key;
    return body;
}

} // namespace mediahub
