/*
 * Cuts a video frame into RTP datagrams and follows them with XOR parity made from the same bytes.
 * protect() sends each media datagram through send_datagram(), keeps a copy with its finished
 * header, and passes the copies to add_parity(). Media and parity share one running sequence
 * number, so a frame's parity numbers follow directly on its media numbers, and the receiver
 * relies on that.
 */
#include "gen_fec_packet.h"

#include "byte_order.h"

#include <algorithm>
#include <random>

namespace {

using fec_wire::rtp_header_size;

// How many parity datagrams protect `media` datagrams at `level`.
int parity_count(int media, const fec_protection &level)
{
    if (level.rate <= 0 || media <= 0)
        return 0;
    // Rounds up: 40 media datagrams at rate 25 give (1000 + 254) / 255 = 4. A group of 5 would
    // raise that to 8.
    int count = (media * std::min(level.rate, 255) + 254) / 255;
    if (level.group > 0)
        count = std::max(count, (media + level.group - 1) / level.group);
    // No more parities than media, so that each covers at least one datagram, and no more than fit
    // the one-byte count in the repair header.
    return std::min({count, media, 255});
}

} // namespace

std::shared_ptr<gen_fec_packet> gen_fec_packet::create(unsigned ssrc, gen_fec_callback callback,
                                                       void *user)
{
    if (!callback)
        return nullptr;
    return std::shared_ptr<gen_fec_packet>(new gen_fec_packet(ssrc, callback, user));
}

gen_fec_packet::gen_fec_packet(unsigned ssrc, gen_fec_callback callback, void *user)
    : m_ssrc(ssrc), m_callback(callback), m_user(user)
{
    std::random_device seed;
    m_sequence = static_cast<unsigned short>(seed());
}

void gen_fec_packet::configure(int, unsigned char red_payload_type, unsigned char fec_payload_type,
                               unsigned char media_payload_type)
{
    // Payload types have seven bits. The top bit is the marker in the RTP header and, in the RED
    // byte, would announce a further block.
    m_redPayloadType = red_payload_type & 0x7f;
    m_fecPayloadType = fec_payload_type & 0x7f;
    m_mediaPayloadType = media_payload_type & 0x7f;
}

void gen_fec_packet::set_protection(const fec_protection *delta, const fec_protection *key)
{
    if (delta)
        m_delta = *delta;
    if (key)
        m_key = *key;
}

// Fills the RTP header (marker cleared, sequence number next) and calls back.
void gen_fec_packet::send_datagram(std::vector<unsigned char> &datagram, unsigned timestamp)
{
    datagram[0] = 0x80;
    // Keeps the marker bit that protect() may have set and replaces the rest.
    datagram[1] = static_cast<unsigned char>((datagram[1] & 0x80) | m_redPayloadType);
    byte_order::put_be16(&datagram[2], m_sequence);
    byte_order::put_be32(&datagram[4], timestamp);
    byte_order::put_be32(&datagram[8], m_ssrc);
    // The callback gets the number written above; the counter then moves on and wraps from 65535
    // to 0.
    m_callback(datagram.data(), static_cast<unsigned>(datagram.size()), timestamp, m_sequence++,
               m_user);
}

void gen_fec_packet::protect(const unsigned char *frame, unsigned length, unsigned timestamp,
                             bool key)
{
    if (!frame || length == 0)
        return;
    // Gives 1438 bytes, so that parity fits too: it repeats the media's RED byte as data and adds
    // 8 bytes of repair header, 13 + 8 + 1 + 1438 = 1460.
    const unsigned chunk = max_datagram - header_size - parity_header - 1;
    // Taken before the loop, because each send advances m_sequence.
    const unsigned short first = m_sequence;
    std::vector<std::vector<unsigned char>> media;
    for (unsigned offset = 0; offset < length; offset += chunk) {
        const unsigned size = std::min(chunk, length - offset);
        std::vector<unsigned char> datagram(header_size + size);
        datagram[fec_wire::red_byte] = m_mediaPayloadType;
        std::copy(frame + offset, frame + offset + size, datagram.begin() + header_size);
        if (offset + size == length)
            datagram[1] = 0x80; // marker on the frame's last media datagram
        // Sent before it is kept, since the parity also covers byte 1, which is complete only
        // after this call.
        send_datagram(datagram, timestamp);
        media.push_back(std::move(datagram));
    }
    add_parity(media, first, timestamp, key ? m_key : m_delta);
}

// Parity datagram k of n covers the media datagrams k, k + n, k + 2n, ... of the frame, so a
// burst of up to n lost datagrams is repaired. Repair data layout: README.md.
void gen_fec_packet::add_parity(const std::vector<std::vector<unsigned char>> &media,
                                unsigned short first_sequence, unsigned timestamp,
                                const fec_protection &level)
{
    const int media_count = static_cast<int>(media.size());
    const int parities = parity_count(media_count, level);
    // With 5 media datagrams and 2 parities, parity 0 covers 0, 2 and 4, and parity 1 covers 1 and
    // 3.
    for (int k = 0; k < parities; ++k) {
        unsigned longest = 0;
        int covered = 0;
        for (int i = k; i < media_count; i += parities, ++covered)
            longest = std::max<unsigned>(longest, media[i].size() - rtp_header_size);
        // The vector starts zeroed, which the XOR below needs; a shorter datagram thus counts as
        // padded with zeros up to the longest.
        std::vector<unsigned char> datagram(header_size + parity_header + longest);
        datagram[fec_wire::red_byte] = m_fecPayloadType;
        unsigned char *repair = &datagram[header_size];
        byte_order::put_be16(repair, first_sequence);
        repair[2] = static_cast<unsigned char>(k);
        repair[3] = static_cast<unsigned char>(parities);
        repair[4] = static_cast<unsigned char>(covered);
        unsigned lengths = 0;
        for (int i = k; i < media_count; i += parities) {
            const std::vector<unsigned char> &source = media[i];
            // The XOR of the lengths lets the receiver find the lost datagram's true length and
            // cut the padding off.
            lengths ^= static_cast<unsigned>(source.size() - rtp_header_size);
            repair[7] ^= source[1];
            for (size_t b = rtp_header_size; b < source.size(); ++b)
                repair[parity_header + b - rtp_header_size] ^= source[b];
        }
        byte_order::put_be16(repair + 5, static_cast<std::uint16_t>(lengths));
        send_datagram(datagram, timestamp);
    }
}
