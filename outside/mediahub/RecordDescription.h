#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace mediahub {

using RecordField = std::pair<std::string, std::string>;

// The fields of an upload description "key=value,key=value": pieces split at ",", each
// at its first "=", so a value may hold "=". A piece without "=" belongs to the value
// before it (a "," that slipped into a description), so no text is lost; pieces before
// the first field and fields with an empty key are dropped.
std::vector<RecordField> descriptionFields(const std::string &text);

// The body of the record frame: u64 file size, u16 field count, each field as u16 key
// length, key, u32 value length, value; then the file name. Empty when the fields do
// not fit a frame.
std::string recordFrameBody(std::uint64_t fileSize, const std::vector<RecordField> &fields,
                            const std::string &fileName);

// The live stream named by a push address: the last "/" part of what comes before the
// first "?", and what follows that "?" (the stream key).
struct LiveStream
{
    std::string name;
    std::string key;
};
LiveStream liveStreamOf(const std::string &pushAddress);

// The body of the live start frame; empty when the name does not fit.
std::string liveStartBody(const LiveStream &stream);

} // namespace mediahub
