#pragma once

#include "tape_format.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace courseware {

// Reads a lesson recording file: checks the headers on open, then hands out records
// one at a time. A record that is not whole, whose length runs past the end of the
// file, ends the file there; a record that goes back in time is skipped, and so is
// one whose time jumps far ahead when the record after it goes back. One thread.
class tape_reader
{
public:
    tape_reader() = default;
    ~tape_reader();
    tape_reader(const tape_reader &) = delete;
    tape_reader &operator=(const tape_reader &) = delete;

    // Opens and checks the headers; false for a missing, short or refused file.
    bool open(const char *path);
    // The same on an open stream, which the reader now owns and closes.
    bool open_stream(std::FILE *file);
    void close();

    std::uint8_t flags() const { return m_flags; }
    std::uint32_t duration() const { return m_duration; }

    // Goes to the first record.
    bool rewind_to_records();

    // Reads the next record header; false at the end of the file.
    bool next_header(record_header &header);

    // The payload of the header read last, or null when it cannot be read.
    std::shared_ptr<std::uint8_t[]> read_payload(const record_header &header);

    // Steps over the payload of the header read last.
    bool skip_payload(const record_header &header);

    // Goes back to the start of the record whose header was read last.
    bool rewind_to_last_header();

    // Goes to the first key frame that is not before `target_ms` past the first record
    // (a negative target means the first key frame), ready to read that key frame's
    // header. `key_offset_ms` gets its distance from the first record. False when the
    // file ends first. Key frames are indexed as the reader passes them; a target far past
    // the index is first narrowed down by the times of records found halfway, so no seek
    // walks more than a short stretch of records.
    bool seek_to_key_frame(std::int32_t target_ms, std::uint32_t &key_offset_ms);

    // How many bytes of records past the index a seek walks at most before it narrows
    // the span down first (256 KB); tests set less to narrow in small files.
    void set_walk_bytes(std::int64_t bytes) { m_walkBytes = bytes; }

private:
    struct key_frame
    {
        std::uint32_t timestamp;
        std::int64_t offset;
    };

    bool read_headers();
    void extend_index(const record_header &header, bool taken);
    bool is_damaged_jump(const record_header &header);
    bool jump_towards(std::uint32_t limit);
    bool find_record_start(std::int64_t from, std::int64_t to, std::int64_t &found, std::uint32_t &timestamp);
    bool run_follows(std::int64_t offset, const record_header &first);
    bool read_exact(std::uint8_t *bytes, std::size_t count);
    bool seek_to(std::int64_t offset);
    std::int64_t position() const;

    std::FILE *m_file = nullptr;
    std::int64_t m_walkBytes = 256 * 1024;
    std::int64_t m_size = 0;
    std::int64_t m_position = 0; // kept here: asking the stream costs a system call
    std::uint8_t m_skipBuffer[16 * 1024];
    std::uint8_t m_flags = 0;
    std::uint32_t m_duration = 0;
    std::int64_t m_lastHeaderOffset = -1;
    bool m_hasTimestamp = false;
    std::uint32_t m_lastTimestamp = 0;

    // The key frames from the first record up to m_indexedTo, in file order.
    std::vector<key_frame> m_keyFrames;
    std::int64_t m_indexedTo = -1; // offset of the first record not indexed yet
    bool m_indexHasTimestamp = false; // the last record taken before m_indexedTo
    std::uint32_t m_indexLastTimestamp = 0;
    bool m_hasFirst = false;
    std::uint32_t m_firstTimestamp = 0;
};

} // namespace courseware
