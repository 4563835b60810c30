// Feeds arbitrary bytes to the lesson file reader the way the replay walks a file:
// a plain read to the end, then the seek walk (skip to a key frame, step back to it,
// read on), and a first seek that narrows the file down before walking.
#include "tape_reader.h"

#include <cstdio>

using namespace courseware;

namespace {

void readToEnd(tape_reader &reader)
{
    record_header header;
    while (reader.next_header(header)) {
        bool readPayload = header.type != record_audio || (header.length & 1);
        if (readPayload ? !reader.read_payload(header) : !reader.skip_payload(header))
            return;
    }
}

void seekWalk(tape_reader &reader, std::int32_t targetMs)
{
    std::uint32_t keyOffsetMs = 0;
    if (reader.seek_to_key_frame(targetMs, keyOffsetMs))
        readToEnd(reader);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::FILE *file = fmemopen(const_cast<std::uint8_t *>(data), size, "rb");
    tape_reader reader;
    if (!reader.open_stream(file))
        return 0;
    readToEnd(reader);
    const std::int32_t middle = static_cast<std::int32_t>(reader.duration() * 500u) - 1000;
    seekWalk(reader, middle);

    tape_reader narrowing;
    narrowing.set_walk_bytes(16);
    if (narrowing.open_stream(fmemopen(const_cast<std::uint8_t *>(data), size, "rb")))
        seekWalk(narrowing, middle);
    return 0;
}
