#pragma once

#include "record_window.h"

#include <cstdint>
#include <cstdio>

namespace courseware {

// Writes a lesson recording file: headers, records, and at the end the duration
// into the file header. One thread at a time.
class tape_writer
{
public:
    tape_writer() = default;
    ~tape_writer();
    tape_writer(const tape_writer &) = delete;
    tape_writer &operator=(const tape_writer &) = delete;

    // Creates or empties the file; false when it cannot be opened for writing.
    bool open(const char *path);

    // The file header with duration 0, then the video and audio headers.
    void write_headers(int frame_rate, int width, int height);

    void write_record(const media_record &record);

    // Rewrites the file header with the duration and closes the file.
    void finish(std::uint32_t duration);

    // Closes the file as it is; a second close does nothing.
    void close();

    // Whether every write so far reached the file.
    bool ok() const { return m_ok; }

private:
    void write_bytes(const std::uint8_t *bytes, std::size_t count);

    std::FILE *m_file = nullptr;
    bool m_ok = true;
};

} // namespace courseware
