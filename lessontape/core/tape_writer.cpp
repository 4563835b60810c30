/*
 * Lays a recording out front to back: a file header holding duration 0, the video and audio
 * headers, then the records in the order given, and last the file header again with the real
 * duration. Everything passes through write_bytes, where one failed write clears ok() for good
 * while later writes still go ahead.
 */
#include "tape_writer.h"

namespace courseware {

tape_writer::~tape_writer()
{
    close();
}

bool tape_writer::open(const char *path)
{
    m_file = path ? std::fopen(path, "wb") : nullptr;
    return m_file != nullptr;
}

void tape_writer::write_headers(int frame_rate, int width, int height)
{
    auto file = encode_file_header(recorder_flags, 0);
    auto video = encode_video_header(frame_rate, width, height);
    auto audio = encode_audio_header();
    write_bytes(file.data(), file.size());
    write_bytes(video.data(), video.size());
    write_bytes(audio.data(), audio.size());
}

void tape_writer::write_record(const media_record &record)
{
    auto header = encode_record_header(record_header{record.type, record.sub, record.length, record.timestamp});
    write_bytes(header.data(), header.size());
    write_bytes(record.payload.get(), record.length);
}

void tape_writer::finish(std::uint32_t duration)
{
    if (!m_file)
        return;
    auto header = encode_file_header(recorder_flags, duration);
    if (std::fseek(m_file, 0, SEEK_SET) == 0)
        write_bytes(header.data(), header.size());
    else
        m_ok = false;
    close();
}

void tape_writer::close()
{
    // fclose writes out what is still buffered, so a full disk may show only here.
    if (m_file && std::fclose(m_file) != 0)
        m_ok = false;
    m_file = nullptr;
}

void tape_writer::write_bytes(const std::uint8_t *bytes, std::size_t count)
{
    if (m_file && count > 0 && std::fwrite(bytes, 1, count, m_file) != count)
        m_ok = false;
}

} // namespace courseware
