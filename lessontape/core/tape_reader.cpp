#include "tape_reader.h"

#include <algorithm>
#include <new>

namespace courseware {

namespace {
// The stream buffer: a seek reads headers through it, a few records at a time.
constexpr std::size_t read_buffer_bytes = 64 * 1024;
// Sound comes every 20 ms: a record further than this after the one before it is
// suspect, and the record behind it decides whether its time was damaged.
constexpr std::uint32_t suspect_jump_ms = 1000;
// How far past a point a record start is looked for; more than any record is long.
constexpr std::int64_t sync_scan_bytes = 4 * 1024 * 1024;
// Record headers that must follow each other, in time, for a found start to count:
// one header's bytes may turn up inside a payload, a run of them does not.
constexpr int sync_run = 4;

// Whether the bytes may be a record header of a record that ends by `room` bytes.
bool plausible_header(const record_header &header, std::int64_t room)
{
    const bool kind = (header.type == record_video && header.sub <= 1) || (header.type == record_audio && header.sub == 0);
    return kind && static_cast<std::int64_t>(header.length) <= room;
}
} // namespace

tape_reader::~tape_reader()
{
    close();
}

bool tape_reader::open(const char *path)
{
    if (!path)
        return false;
    return open_stream(std::fopen(path, "rb"));
}

bool tape_reader::open_stream(std::FILE *file)
{
    close();
    m_keyFrames.clear();
    m_indexedTo = -1;
    m_indexHasTimestamp = false;
    m_hasFirst = false;
    m_file = file;
    if (!m_file || std::setvbuf(m_file, nullptr, _IOFBF, read_buffer_bytes) != 0
        || std::fseek(m_file, 0, SEEK_END) != 0) {
        close();
        return false;
    }
    m_size = static_cast<std::int64_t>(ftello(m_file));
    m_position = m_size;
    if (m_size < 0 || !seek_to(0) || !read_headers()) {
        close();
        return false;
    }
    return true;
}

void tape_reader::close()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
}

bool tape_reader::read_headers()
{
    std::uint8_t header[file_header_size];
    if (!read_exact(header, sizeof header) || !magic_matches(header) || !flags_replayable(header[4]))
        return false;
    m_flags = header[4];
    m_duration = decode_file_header(header).duration;
    // The values inside the video and audio headers are not needed to replay.
    return m_size >= static_cast<std::int64_t>(records_offset(m_flags)) && rewind_to_records();
}

bool tape_reader::rewind_to_records()
{
    m_hasTimestamp = false;
    m_lastHeaderOffset = -1;
    if (m_indexedTo < 0)
        m_indexedTo = static_cast<std::int64_t>(records_offset(m_flags));
    return seek_to(static_cast<std::int64_t>(records_offset(m_flags)));
}

bool tape_reader::next_header(record_header &header)
{
    for (;;) {
        std::int64_t offset = position();
        std::uint8_t bytes[record_header_size];
        if (offset < 0 || !read_exact(bytes, sizeof bytes))
            return false;
        header = decode_record_header(bytes);
        if (header.length > m_size - position())
            return false; // a cut or damaged record: the file ends before it
        m_lastHeaderOffset = offset;
        const bool taken = !m_hasTimestamp
                        || !(ts_before(header.timestamp, m_lastTimestamp) || is_damaged_jump(header));
        if (taken) {
            m_hasTimestamp = true;
            m_lastTimestamp = header.timestamp;
        }
        if (offset == m_indexedTo)
            extend_index(header, taken);
        if (taken)
            return true;
        if (!skip_payload(header))
            return false;
    }
}

// Every record passed in file order at the end of what is indexed moves that end on;
// a key frame among them is noted. So each part of the file is walked once, by
// playing or by a seek, and later seeks go straight to their key frame.
void tape_reader::extend_index(const record_header &header, bool taken)
{
    m_indexedTo += static_cast<std::int64_t>(record_header_size) + header.length;
    if (!taken)
        return;
    if (!m_hasFirst) {
        m_hasFirst = true;
        m_firstTimestamp = header.timestamp;
    }
    m_indexHasTimestamp = true;
    m_indexLastTimestamp = header.timestamp;
    if (header.sub != 0)
        m_keyFrames.push_back({header.timestamp, m_lastHeaderOffset});
}

// A record far ahead of the one before it whose follower goes back to the time
// before it has a damaged time: taking it would hide every record after it.
bool tape_reader::is_damaged_jump(const record_header &header)
{
    if (header.timestamp - m_lastTimestamp <= suspect_jump_ms)
        return false;
    const std::int64_t payloadOffset = position();
    std::uint8_t bytes[record_header_size];
    bool damaged = skip_payload(header) && read_exact(bytes, sizeof bytes)
                && ts_before(decode_record_header(bytes).timestamp, header.timestamp)
                && !ts_before(decode_record_header(bytes).timestamp, m_lastTimestamp);
    return seek_to(payloadOffset) && damaged;
}

std::shared_ptr<std::uint8_t[]> tape_reader::read_payload(const record_header &header)
{
    std::shared_ptr<std::uint8_t[]> payload(new (std::nothrow) std::uint8_t[header.length ? header.length : 1]);
    if (!payload || !read_exact(payload.get(), header.length))
        return nullptr;
    return payload;
}

bool tape_reader::skip_payload(const record_header &header)
{
    return seek_to(position() + header.length);
}

bool tape_reader::rewind_to_last_header()
{
    return m_lastHeaderOffset >= 0 && seek_to(m_lastHeaderOffset);
}

bool tape_reader::seek_to_key_frame(std::int32_t target_ms, std::uint32_t &key_offset_ms)
{
    record_header header;
    if (!m_hasFirst && (!rewind_to_records() || !next_header(header)))
        return false;
    // Wrap order, as everywhere in the format: a clock that wrapped during the
    // recording, or a target before the start, still finds its place.
    const std::uint32_t limit = m_firstTimestamp + static_cast<std::uint32_t>(target_ms);
    auto known = std::partition_point(m_keyFrames.begin(), m_keyFrames.end(),
                                      [&](const key_frame &key) { return ts_before(key.timestamp, limit); });
    if (known != m_keyFrames.end()) {
        m_hasTimestamp = false;
        m_lastHeaderOffset = known->offset;
        key_offset_ms = known->timestamp - m_firstTimestamp;
        return seek_to(known->offset);
    }
    // Past what is indexed: walk on from its end, which indexes the way, or from a
    // record close before the target when that lies far off.
    if (!jump_towards(limit))
        return false;
    do {
        if (!next_header(header) || !skip_payload(header))
            return false;
    } while (ts_before(header.timestamp, limit) || header.sub == 0);
    key_offset_ms = header.timestamp - m_firstTimestamp;
    return rewind_to_last_header();
}

// Halves the span past the index by the time of the first record after its middle
// until what is left before the target is short, then stands at the record found last
// (or at the end of the index) ready to walk on. So a seek costs alike in a long file
// and a short one, and the index only grows by walking.
bool tape_reader::jump_towards(std::uint32_t limit)
{
    std::int64_t low = m_indexedTo;
    std::int64_t high = m_size;
    bool jumped = false;
    std::uint32_t lowTimestamp = 0;
    while (high - low > m_walkBytes) {
        const std::int64_t middle = low + (high - low) / 2;
        std::int64_t found = 0;
        std::uint32_t timestamp = 0;
        if (find_record_start(middle, std::min(high, middle + sync_scan_bytes), found, timestamp)
            && ts_before(timestamp, limit)) {
            low = found;
            lowTimestamp = timestamp;
            jumped = true;
        } else {
            high = middle;
        }
    }
    m_lastHeaderOffset = -1;
    if (!jumped) {
        m_hasTimestamp = m_indexHasTimestamp;
        m_lastTimestamp = m_indexLastTimestamp;
        return seek_to(m_indexedTo);
    }
    // The found record is taken as it is: its time is where the walk stands.
    m_hasTimestamp = true;
    m_lastTimestamp = lowTimestamp;
    return seek_to(low);
}

// The first offset in [from, to) where a run of record headers starts whose times go
// on by at most the suspect jump each, with the time of the first.
bool tape_reader::find_record_start(std::int64_t from, std::int64_t to, std::int64_t &found, std::uint32_t &timestamp)
{
    std::uint8_t block[16 * 1024 + record_header_size];
    for (std::int64_t start = from; start < to; start += sizeof block - record_header_size) {
        const std::int64_t available = std::min<std::int64_t>(sizeof block, m_size - start);
        if (available < static_cast<std::int64_t>(record_header_size) || !seek_to(start)
            || !read_exact(block, static_cast<std::size_t>(available)))
            return false;
        const std::int64_t last = std::min<std::int64_t>(available - record_header_size, to - 1 - start);
        for (std::int64_t i = 0; i <= last && i < static_cast<std::int64_t>(sizeof block - record_header_size); ++i) {
            const record_header header = decode_record_header(block + i);
            const std::int64_t offset = start + i;
            if (plausible_header(header, m_size - offset - static_cast<std::int64_t>(record_header_size))
                && run_follows(offset, header)) {
                found = offset;
                timestamp = header.timestamp;
                return true;
            }
        }
    }
    return false;
}

// Whether the records after the one at `offset` read as headers in time order, up to
// the run's length or the end of the file.
bool tape_reader::run_follows(std::int64_t offset, const record_header &first)
{
    record_header header = first;
    for (int i = 1; i < sync_run; ++i) {
        offset += static_cast<std::int64_t>(record_header_size) + header.length;
        if (offset == m_size)
            return true;
        std::uint8_t bytes[record_header_size];
        if (!seek_to(offset) || !read_exact(bytes, sizeof bytes))
            return false;
        const record_header next = decode_record_header(bytes);
        if (!plausible_header(next, m_size - offset - static_cast<std::int64_t>(record_header_size))
            || ts_before(next.timestamp, header.timestamp) || next.timestamp - header.timestamp > suspect_jump_ms)
            return false;
        header = next;
    }
    return true;
}

bool tape_reader::read_exact(std::uint8_t *bytes, std::size_t count)
{
    if (!m_file)
        return false;
    if (std::fread(bytes, 1, count, m_file) != count) {
        // A short read moved the stream by an unknown amount: ask it where it is.
        std::clearerr(m_file);
        m_position = static_cast<std::int64_t>(ftello(m_file));
        return false;
    }
    m_position += static_cast<std::int64_t>(count);
    return true;
}

bool tape_reader::seek_to(std::int64_t offset)
{
    if (!m_file || offset < 0 || offset > m_size)
        return false;
    std::int64_t ahead = offset - m_position;
    if (ahead >= 0 && ahead <= static_cast<std::int64_t>(sizeof m_skipBuffer)) {
        // A short step forward reads through the stream's buffer: a real seek would
        // throw that buffer away, and a seek walks over thousands of short records.
        return read_exact(m_skipBuffer, static_cast<std::size_t>(ahead));
    }
    if (fseeko(m_file, static_cast<off_t>(offset), SEEK_SET) != 0)
        return false;
    m_position = offset;
    return true;
}

std::int64_t tape_reader::position() const
{
    return m_file ? m_position : -1;
}

} // namespace courseware
