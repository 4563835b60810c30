/*
 * Takes RTP datagrams of media and parity, passes media on at once and rebuilds a lost datagram
 * when its parity group lacks just one. feed() checks the outer header, unwraps the sequence
 * number and branches to take_media() or take_parity(). Both store what came and call
 * try_repair(), since either kind may arrive last and complete a group. m_media and m_frames are
 * keyed by unwrapped numbers, and forget_old() trims both after each accepted header.
 */
#include "received_fec_packet.h"

#include "byte_order.h"
#include "fec_wire.h"

#include <algorithm>

namespace {

using fec_wire::red_header_size;
using fec_wire::repair_header_size;
using fec_wire::rtp_header_size;
using byte_order::get_be16;
using byte_order::get_be32;

// How many media datagrams parity k of n covers in a frame of `media` datagrams.
int covered_count(int media, int k, int n)
{
    // Rounds up what is left from k on: 5 media datagrams and n = 2 give 3 for k = 0 and 2 for k =
    // 1.
    return (media - k + n - 1) / n;
}

} // namespace

std::shared_ptr<received_fec_packet> received_fec_packet::create(unsigned char red_payload_type,
                                                                 unsigned char fec_payload_type,
                                                                 unsigned char media_payload_type,
                                                                 received_fec_callback callback,
                                                                 void *user)
{
    if (!callback)
        return nullptr;
    return std::shared_ptr<received_fec_packet>(new received_fec_packet(
        red_payload_type, fec_payload_type, media_payload_type, callback, user));
}

received_fec_packet::received_fec_packet(unsigned char red_payload_type,
                                         unsigned char fec_payload_type,
                                         unsigned char media_payload_type,
                                         received_fec_callback callback, void *user)
    : m_redPayloadType(red_payload_type & 0x7f), m_fecPayloadType(fec_payload_type & 0x7f),
      m_mediaPayloadType(media_payload_type & 0x7f), m_callback(callback), m_user(user)
{
}

void received_fec_packet::set_parity_callback(received_fec_parity_callback callback, void *user)
{
    m_parityCallback = callback;
    m_parityUser = user;
}

received_fec_packet::feed_result received_fec_packet::feed(const unsigned char *datagram,
                                                           unsigned length)
{
    // The length check comes first, because the fixed header and the RED byte are read without
    // further checks. Datagrams refused here do not touch the sequence state.
    if (!datagram || length < red_header_size || length > fec_wire::max_datagram
        || (datagram[1] & 0x7f) != m_redPayloadType)
        return feed_result::malformed;
    const unsigned char red = datagram[fec_wire::red_byte];
    if (red != m_mediaPayloadType && red != m_fecPayloadType)
        return feed_result::malformed; // a second RED block (F bit) or a foreign type
    const std::int64_t sequence = m_sequences.unwrap(static_cast<std::uint16_t>(get_be16(datagram + 2)));
    const feed_result result = red == m_mediaPayloadType ? take_media(datagram, length, sequence)
                                                         : take_parity(datagram, length, sequence);
    // Runs last, as the calls above work with references into the maps that it trims.
    forget_old();
    return result;
}

received_fec_packet::feed_result received_fec_packet::take_media(const unsigned char *datagram,
                                                                 unsigned length,
                                                                 std::int64_t sequence)
{
    // A datagram that arrives after it was rebuilt finds its number taken and counts as a
    // duplicate, so the callback does not get it twice.
    auto inserted = m_media.emplace(sequence, std::vector<unsigned char>(datagram, datagram + length));
    if (!inserted.second)
        return feed_result::duplicate;
    pass_on(inserted.first->second, false);
    std::int64_t first = 0;
    // Only the group this datagram belongs to can have become repairable. In a frame starting at
    // 100 with 2 parities, number 103 belongs to parity 1.
    if (frame_parity *frame = frame_of(sequence, first))
        try_repair(first, *frame, static_cast<int>((sequence - first) % frame->parity_count));
    return feed_result::media;
}

// A parity datagram names the frame's first media number, its own index k and the
// count n; its own number is first + media count + k, which gives the frame's layout.
received_fec_packet::feed_result received_fec_packet::take_parity(const unsigned char *datagram,
                                                                  unsigned length,
                                                                  std::int64_t sequence)
{
    if (length < red_header_size + repair_header_size)
        return feed_result::malformed;
    const unsigned char *repair = datagram + red_header_size;
    const int k = repair[2];
    const int n = repair[3];
    // The cast to 16 bits keeps this right across the wrap: first number 65534, k = 1 and own
    // number 4 give 5 media datagrams.
    const int media = static_cast<std::uint16_t>(get_be16(datagram + 2) - get_be16(repair) - k);
    // n is tested for zero before covered_count() divides by it. The sender makes no more parities
    // than media, so media < n cannot come from a valid frame.
    if (n == 0 || k >= n || media < n || media > kept_span || repair[4] != covered_count(media, k, n))
        return feed_result::malformed;
    const std::int64_t first = sequence - k - media;
    frame_parity &frame = m_frames[first];
    // An entry without parities was created by the line above, so this parity sets the frame's
    // layout; later ones must agree with it.
    if (frame.parities.empty()) {
        frame.media_count = media;
        frame.parity_count = n;
    } else if (frame.media_count != media || frame.parity_count != n) {
        return feed_result::malformed; // contradicts what the frame's other parity said
    }
    if (!frame.parities.emplace(k, std::vector<unsigned char>(datagram, datagram + length)).second)
        return feed_result::duplicate;
    // Reports the number of the frame's first parity datagram, whichever parity arrived, and does
    // so before any datagram rebuilt with it is passed on.
    if (m_parityCallback)
        m_parityCallback(static_cast<unsigned short>(first + media), static_cast<unsigned>(n),
                         m_parityUser);
    try_repair(first, frame, k);
    return feed_result::parity;
}

void received_fec_packet::pass_on(const std::vector<unsigned char> &datagram, bool recovered)
{
    vz8rtp_header header{};
    header.marker = datagram[1] >> 7;
    header.payload_type = datagram[1] & 0x7f;
    header.sequence_number = static_cast<std::uint16_t>(get_be16(&datagram[2]));
    header.timestamp = get_be32(&datagram[4]);
    header.ssrc = get_be32(&datagram[8]);
    header.recovered = recovered ? 1 : 0;
    // Only the 12 bytes of RTP header are cut off, so the payload handed over still begins with
    // the RED byte.
    m_callback(&header, datagram.data() + rtp_header_size,
               static_cast<unsigned>(datagram.size() - rtp_header_size), m_user);
}

// Parity k of a frame rebuilds its group when exactly one covered datagram is missing.
void received_fec_packet::try_repair(std::int64_t first, const frame_parity &frame, int k)
{
    const auto parity = frame.parities.find(k);
    if (parity == frame.parities.end())
        return;
    std::vector<std::int64_t> present;
    std::int64_t lost = 0;
    int missing = 0;
    // Walks the group in steps of the parity count: first 100, 5 media datagrams, 2 parities and k
    // = 1 visit 101 and 103.
    for (std::int64_t sequence = first + k; sequence < first + frame.media_count;
         sequence += frame.parity_count) {
        if (m_media.count(sequence))
            present.push_back(sequence);
        else if (++missing == 1)
            lost = sequence;
    }
    // With none missing there is nothing to do, and with two or more the XOR cannot tell them
    // apart; the group is tried again when another of its datagrams arrives.
    if (missing == 1)
        rebuild(parity->second, present, lost);
}

// XORs the repair data with the other covered datagrams; false when the result does not
// hold together (a damaged or forged parity), and nothing is passed on then.
bool received_fec_packet::rebuild(const std::vector<unsigned char> &parity,
                                  const std::vector<std::int64_t> &others, std::int64_t lost)
{
    const unsigned char *repair = parity.data() + red_header_size;
    std::vector<unsigned char> bytes(repair + repair_header_size, parity.data() + parity.size());
    // XOR with the lengths that arrived leaves the lost one: 1439, 1439 and 500 are stored as 500,
    // and if the first is lost, 500 ^ 1439 ^ 500 gives 1439.
    unsigned length = get_be16(repair + 5);
    unsigned char second = repair[7];
    for (std::int64_t sequence : others) {
        const std::vector<unsigned char> &source = m_media.at(sequence);
        // The repair data is as long as the longest covered datagram, so a longer source
        // contradicts it and would write past the end of bytes.
        if (source.size() - rtp_header_size > bytes.size())
            return false;
        length ^= static_cast<unsigned>(source.size() - rtp_header_size);
        second ^= source[1];
        for (std::size_t b = rtp_header_size; b < source.size(); ++b)
            bytes[b - rtp_header_size] ^= source[b];
    }
    // The two length tests also make sure that bytes[0], the rebuilt RED byte, exists before it is
    // read.
    if (length == 0 || length > bytes.size() || bytes[0] != m_mediaPayloadType
        || (second & 0x7f) != m_redPayloadType)
        return false;
    // Flags, timestamp and SSRC are the same throughout a frame, so they come from the parity's
    // header; byte 1 and the sequence number are then replaced.
    std::vector<unsigned char> datagram(parity.begin(), parity.begin() + rtp_header_size);
    datagram[1] = second;
    datagram[2] = static_cast<unsigned char>(lost >> 8);
    datagram[3] = static_cast<unsigned char>(lost);
    // Takes only the recovered length, which drops the zero padding of a datagram shorter than the
    // longest.
    datagram.insert(datagram.end(), bytes.begin(), bytes.begin() + length);
    // Stored like a received datagram, so that the group counts as complete and a late original is
    // recognised.
    const auto stored = m_media.emplace(lost, std::move(datagram)).first;
    ++m_recoveredCount;
    pass_on(stored->second, true);
    return true;
}

received_fec_packet::frame_parity *received_fec_packet::frame_of(std::int64_t sequence,
                                                                 std::int64_t &first)
{
    // Finds the last known frame that starts at or before the number. A frame is known only once
    // one of its parities has come, so null is normal for media that arrive first.
    auto after = m_frames.upper_bound(sequence);
    if (after == m_frames.begin())
        return nullptr;
    --after;
    // The number lies behind this frame's media: with first 100 and 5 media datagrams, 104 belongs
    // to it and 105 does not.
    if (sequence >= after->first + after->second.media_count)
        return nullptr;
    first = after->first;
    return &after->second;
}

// Keeps the memory bounded: what lies more than kept_span behind the newest number can
// no longer be repaired usefully.
void received_fec_packet::forget_old()
{
    const std::int64_t oldest_kept = m_sequences.newest() - kept_span;
    // Both maps are ordered by number, so the old entries are at the front. A frame goes as soon
    // as its first number is too old, even if some of its media are still kept.
    m_media.erase(m_media.begin(), m_media.lower_bound(oldest_kept));
    m_frames.erase(m_frames.begin(), m_frames.lower_bound(oldest_kept));
}
