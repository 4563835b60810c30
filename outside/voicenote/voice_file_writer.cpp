/*
 * Turns sound packets into Ogg pages on disk. open() writes the two header pages, add() collects
 * packets in m_pending and flushes them 50 at a time, and finish() writes the rest and closes the
 * file, also when called from the destructor. write_page() numbers the pages, and m_ok keeps a
 * failed write in mind until finish() returns it.
 */
#include "voice_file_writer.h"

#include "ogg_page.h"

#include <chrono>

namespace {

constexpr std::size_t packets_per_page = 50;   // one second
constexpr std::uint64_t samples_per_packet = voice_file::sample_rate / 1000 * voice_file::packet_ms;

} // namespace

voice_file_writer::~voice_file_writer()
{
    finish();
}

bool voice_file_writer::open(const char *path)
{
    if (!path || !*path)
        return false;
    m_file = std::fopen(path, "wb");
    if (!m_file)
        return false;
    // Any serial will do for a file of one stream; the clock makes two files differ.
    m_serial = static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return write_page(ogg_page::flag_first, {voice_file::head()}) && write_page(0, {voice_file::tags()});
}

void voice_file_writer::add(const std::uint8_t *data, std::size_t size)
{
    if (!m_file || size == 0 || size > voice_file::max_packet_bytes)
        return;
    m_pending.emplace_back(data, data + size);
    m_samples += samples_per_packet;
    if (m_pending.size() == packets_per_page) {
        write_page(0, m_pending);
        m_pending.clear();
    }
}

bool voice_file_writer::finish()
{
    if (!m_file)
        return m_ok;
    write_page(ogg_page::flag_last, m_pending);
    m_pending.clear();
    m_ok = std::fclose(m_file) == 0 && m_ok;
    m_file = nullptr;
    return m_ok;
}

bool voice_file_writer::write_page(std::uint8_t flags, const std::vector<voice_file::packet> &packets)
{
    std::vector<std::uint8_t> page;
    // The two header pages carry granule 0. A sound page carries the samples up to its end plus
    // the pre-skip: 50 packets of 960 samples give 48312 on the first one.
    const std::uint64_t granule = m_sequence < 2 ? 0 : m_samples + voice_file::pre_skip;
    ogg_page::write(page, flags, granule, m_serial, m_sequence++, packets);
    m_ok = std::fwrite(page.data(), 1, page.size(), m_file) == page.size() && m_ok;
    return m_ok;
}
