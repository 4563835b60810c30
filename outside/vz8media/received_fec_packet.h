#pragma once

#include "vz8unwrapper.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

// One media datagram as the FEC receiver reports it, RTP fields in host order.
struct vz8rtp_header
{
    std::uint8_t marker;            // non-zero on the last media datagram of a frame
    std::uint8_t payload_type;      // RTP payload type (the RED type)
    std::uint16_t sequence_number;
    std::uint32_t timestamp;
    std::uint32_t ssrc;
    std::uint8_t recovered;         // 1 when rebuilt from parity, 0 when received
    std::uint8_t reserved[7];
};
static_assert(sizeof(vz8rtp_header) == 20, "the record is 20 bytes");

// Receives one media datagram: its header, its payload from the RED byte on (valid during
// the call only), the payload's length and the user pointer.
typedef void (*received_fec_callback)(const vz8rtp_header *header, const unsigned char *payload,
                                      unsigned length, void *user);
// Learns that `count` sequence numbers from `first` on carry a frame's parity datagrams.
typedef void (*received_fec_parity_callback)(unsigned short first, unsigned count, void *user);

// Takes the datagrams of one stream made by gen_fec_packet, passes every media datagram
// on once and rebuilds lost ones from the XOR parity datagrams (layout in README.md).
// Everything happens inside feed(), on the caller's thread. Not thread-safe.
class received_fec_packet
{
public:
    // red_payload_type is the RTP payload type of the stream; the RED byte tells media
    // (media_payload_type) from parity (fec_payload_type). Null without a callback.
    static std::shared_ptr<received_fec_packet> create(unsigned char red_payload_type,
                                                       unsigned char fec_payload_type,
                                                       unsigned char media_payload_type,
                                                       received_fec_callback callback, void *user);
    virtual ~received_fec_packet() = default;

    // Optional: told the parity numbers of each frame once a parity datagram shows them.
    void set_parity_callback(received_fec_parity_callback callback, void *user);

    enum class feed_result { media, parity, duplicate, malformed };
    // Takes one datagram (RTP header included). A media datagram seen before (received
    // or rebuilt) is not passed on again.
    feed_result feed(const unsigned char *datagram, unsigned length);

    // Media datagrams rebuilt so far.
    std::size_t recovered_count() const { return m_recoveredCount; }

    // Sequence numbers behind the newest that are still kept for repairs.
    static const int kept_span = 2048;

private:
    // The layout of one frame's protection, told by any of its parity datagrams.
    struct frame_parity
    {
        int media_count = 0;
        int parity_count = 0;
        std::map<int, std::vector<unsigned char>> parities; // by index k, whole datagram
    };

    received_fec_packet(unsigned char red_payload_type, unsigned char fec_payload_type,
                        unsigned char media_payload_type, received_fec_callback callback, void *user);

    feed_result take_media(const unsigned char *datagram, unsigned length, std::int64_t sequence);
    feed_result take_parity(const unsigned char *datagram, unsigned length, std::int64_t sequence);
    void pass_on(const std::vector<unsigned char> &datagram, bool recovered);
    void try_repair(std::int64_t first, const frame_parity &frame, int k);
    bool rebuild(const std::vector<unsigned char> &parity, const std::vector<std::int64_t> &others,
                 std::int64_t lost);
    frame_parity *frame_of(std::int64_t sequence, std::int64_t &first);
    void forget_old();

    const unsigned char m_redPayloadType;
    const unsigned char m_fecPayloadType;
    const unsigned char m_mediaPayloadType;
    const received_fec_callback m_callback;
    void *const m_user;
    received_fec_parity_callback m_parityCallback = nullptr;
    void *m_parityUser = nullptr;

    vz8unwrapper<std::uint16_t> m_sequences;
    std::map<std::int64_t, std::vector<unsigned char>> m_media; // whole datagrams by sequence
    std::map<std::int64_t, frame_parity> m_frames;              // by first media sequence
    std::size_t m_recoveredCount = 0;
};
