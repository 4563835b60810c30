#pragma once

#include "voice_file.h"

#include <cstdio>
#include <cstdint>
#include <vector>

// Writes a voice file page by page: the two headers at open, then the sound packets,
// a page every second of sound, and the last page at finish(). Not thread-safe.
class voice_file_writer
{
public:
    ~voice_file_writer();

    // `path` in UTF-8; false when the file cannot be written.
    bool open(const char *path);
    void add(const std::uint8_t *data, std::size_t size);
    // Writes what is left with the last-page mark and closes the file; a second call does nothing.
    bool finish();

private:
    bool write_page(std::uint8_t flags, const std::vector<voice_file::packet> &packets);

    std::FILE *m_file = nullptr;
    std::uint32_t m_serial = 0;
    std::uint32_t m_sequence = 0;
    std::uint64_t m_samples = 0;   // sound written so far, in 48 kHz samples
    std::vector<voice_file::packet> m_pending;
    bool m_ok = true;
};
