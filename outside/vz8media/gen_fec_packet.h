#pragma once

#include "fec_wire.h"

#include <cstdint>
#include <memory>
#include <vector>

// Receives one datagram made by gen_fec_packet::protect (valid during the call only):
// its bytes, length, the frame's timestamp, its sequence number and the user pointer.
typedef void (*gen_fec_callback)(const unsigned char *datagram, unsigned length,
                                 unsigned timestamp, unsigned short sequence_number, void *user);

// One protection setting: rate 0..255 is the share of FEC datagrams per media datagram
// (rate / 255, rounded up, at least one when the rate is not 0); group is the most media
// datagrams one FEC datagram covers.
struct fec_protection
{
    int rate;
    int group;
};

// Cuts encoded video frames into RTP datagrams with a one-block RED header and adds
// XOR parity datagrams after the media datagrams of each frame. Layout in README.md.
// Not thread-safe: one caller at a time.
class gen_fec_packet
{
public:
    static std::shared_ptr<gen_fec_packet> create(unsigned ssrc, gen_fec_callback callback,
                                                  void *user);

    // Largest datagram made, header included.
    static const unsigned max_datagram = fec_wire::max_datagram;
    // RTP header plus the RED byte.
    static const unsigned header_size = fec_wire::red_header_size;
    // Repair header of a parity datagram, after the RED byte.
    static const unsigned parity_header = fec_wire::repair_header_size;

    // mode is kept for callers and has no other effect (1: RED with parity FEC).
    void configure(int mode, unsigned char red_payload_type, unsigned char fec_payload_type,
                   unsigned char media_payload_type);
    // Protection of delta frames and of key frames.
    void set_protection(const fec_protection *delta, const fec_protection *key);
    // Calls back once per media datagram, then once per FEC datagram. Empty frames
    // make nothing.
    void protect(const unsigned char *frame, unsigned length, unsigned timestamp, bool key);

    unsigned short next_sequence_number() const { return m_sequence; }

private:
    gen_fec_packet(unsigned ssrc, gen_fec_callback callback, void *user);

    void send_datagram(std::vector<unsigned char> &datagram, unsigned timestamp);
    void add_parity(const std::vector<std::vector<unsigned char>> &media,
                    unsigned short first_sequence, unsigned timestamp, const fec_protection &level);

    const unsigned m_ssrc;
    const gen_fec_callback m_callback;
    void *const m_user;
    unsigned short m_sequence = 0;
    unsigned char m_redPayloadType = 102;
    unsigned char m_fecPayloadType = 101;
    unsigned char m_mediaPayloadType = 1;
    fec_protection m_delta{25, 30};
    fec_protection m_key{25, 60};
};
