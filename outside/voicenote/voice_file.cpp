/*
 * Builds the two header packets of an Ogg Opus voice file and reads such a file back into its
 * audio packets. load() brings the file into memory, parse() walks it page by page, and depager
 * joins the pages' pieces into packets. The headers and the duration of each audio packet are
 * checked before the caller's list is filled, so a failed parse() leaves it empty; a load() that
 * fails earlier leaves it untouched.
 */
#include "voice_file.h"

#include "ogg_page.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace voice_file {

namespace {

void put_le(packet &out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The size test comes first because bytes up to index 18 are read. The top byte of the rate is
// cast before its shift to keep it out of an int's sign bit.
bool is_head(const packet &p)
{
    // Version 1, one channel, 48 kHz input, mapping family 0.
    return p.size() >= 19 && std::memcmp(p.data(), "OpusHead", 8) == 0 && p[8] == 1 && p[9] == 1
        && (p[12] | p[13] << 8 | p[14] << 16 | static_cast<std::uint32_t>(p[15]) << 24) == sample_rate
        && p[18] == 0;
}

bool is_tags(const packet &p)
{
    // 16 bytes are the name, the vendor length and the comment count with an empty vendor.
    return p.size() >= 16 && std::memcmp(p.data(), "OpusTags", 8) == 0;
}

// Cuts the pages of a stream into its packets; false on any flaw of the framing.
class depager
{
public:
    bool feed(const ogg_page::page &page)
    {
        // The first page must carry the first flag and no later page may.
        if (m_pages == 0 ? !(page.flags & ogg_page::flag_first) : (page.flags & ogg_page::flag_first))
            return false;
        // Later pages keep the serial and count up by one, and nothing may follow the last page.
        // The first page may start at any number.
        if (m_pages > 0 && (page.serial != m_serial || page.sequence != m_sequence + 1 || m_ended))
            return false;
        // A page says whether it goes on with the packet the last one left open.
        if (static_cast<bool>(page.flags & ogg_page::flag_continued) != !m_open.empty())
            return false;
        m_serial = page.serial;
        m_sequence = page.sequence;
        m_ended = page.flags & ogg_page::flag_last;
        ++m_pages;
        const std::uint8_t *at = page.body;
        for (std::uint8_t value : page.lacing) {
            m_open.insert(m_open.end(), at, at + value);
            at += value;
            // Checked while joining, so a long run of 255s cannot grow the packet without bound.
            if (m_open.size() > max_packet_bytes + 64)
                return false;
            if (value < 255) {
                packets.push_back(std::move(m_open));
                // A moved-from vector has no promised content, and the checks on m_open need it
                // empty here.
                m_open.clear();
            }
        }
        return true;
    }
    bool complete() const { return m_ended && m_open.empty(); }

    std::vector<packet> packets;

private:
    // Holds bytes exactly while a packet is unfinished: a value of 255 leaves bytes in it, a
    // smaller one empties it.
    packet m_open;
    std::uint32_t m_serial = 0;
    std::uint32_t m_sequence = 0;
    std::size_t m_pages = 0;
    bool m_ended = false;
};

} // namespace

packet head()
{
    // The fields add up to 19 bytes, with the rate at 12 and the mapping family at 18, where
    // is_head() looks for them.
    packet p = {'O', 'p', 'u', 's', 'H', 'e', 'a', 'd', 1, 1};
    put_le(p, pre_skip, 2);
    put_le(p, sample_rate, 4);
    put_le(p, 0, 2);   // output gain
    p.push_back(0);    // mapping family: mono or stereo without a table
    return p;
}

packet tags()
{
    static const char vendor[] = "voicenote";
    packet p = {'O', 'p', 'u', 's', 'T', 'a', 'g', 's'};
    // The stored length leaves out the string's closing zero: 9 for this vendor.
    put_le(p, sizeof vendor - 1, 4);
    p.insert(p.end(), vendor, vendor + sizeof vendor - 1);
    put_le(p, 0, 4);   // no comments
    return p;
}

unsigned packet_tenths_ms(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The top five bits select the frame length, the low two how many frames follow. 0x48 is
    // config 9 with one frame: silk[1], 200 tenths or 20 ms; 0x49 has two frames and gives 400.
    const unsigned config = data[0] >> 3;
    static const unsigned silk[] = {100, 200, 400, 600};
    static const unsigned hybrid[] = {100, 200};
    static const unsigned celt[] = {25, 50, 100, 200};
    const unsigned frame = config < 12 ? silk[config % 4] : config < 16 ? hybrid[config % 2] : celt[config % 4];
    switch (data[0] & 3) {
    case 0:
        return frame;
    case 1:
    case 2:
        return 2 * frame;
    default:
        // The count is in the low six bits of the second byte. 0 is returned when that byte is
        // missing or counts no frames.
        return size < 2 || (data[1] & 0x3f) == 0 ? 0 : frame * (data[1] & 0x3f);
    }
}

bool parse(const std::uint8_t *data, std::size_t size, std::vector<packet> &packets)
{
    packets.clear();
    depager pages;
    std::size_t at = 0;
    while (at < size) {
        ogg_page::page page;
        // Pages must follow each other without a gap, as the next read starts right after this
        // page. A result of 0 must end the loop, or it would never advance.
        const std::size_t used = ogg_page::read(data + at, size - at, page);
        if (used == 0 || !pages.feed(page))
            return false;
        at += used;
    }
    // The count is tested before packets 0 and 1 are touched. A file with just the two headers
    // passes and gives an empty list.
    if (!pages.complete() || pages.packets.size() < 2 || !is_head(pages.packets[0]) || !is_tags(pages.packets[1]))
        return false;
    for (std::size_t i = 2; i < pages.packets.size(); ++i) {
        const packet &p = pages.packets[i];
        if (packet_tenths_ms(p.data(), p.size()) != packet_ms * 10)
            return false;
    }
    packets.assign(std::make_move_iterator(pages.packets.begin() + 2), std::make_move_iterator(pages.packets.end()));
    return true;
}

bool load(const char *path, std::vector<packet> &packets)
{
    if (!path)
        return false;
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(std::fopen(path, "rb"), std::fclose);
    if (!file)
        return false;
    std::vector<std::uint8_t> bytes;
    std::uint8_t block[65536];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, file.get())) > 0) {
        bytes.insert(bytes.end(), block, block + got);
        // Tested after each block, so a huge file is given up at most one block past the limit.
        if (bytes.size() > max_file_bytes)
            return false;
    }
    return parse(bytes.data(), bytes.size(), packets);
}

} // namespace voice_file
