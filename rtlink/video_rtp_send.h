#pragma once

#include "gen_fec_packet.h"
#include "vz8mutex.h"

#include <map>
#include <memory>
#include <vector>

class udp_client;

// One sent datagram kept for retransmission.
struct sent_packet
{
    std::vector<unsigned char> bytes;
    unsigned short sequence_number;
    unsigned timestamp;
};

// Orders 16-bit sequence numbers across the wrap: a before b when (b - a) mod 65536 < 32768.
struct sequence_before
{
    bool operator()(unsigned short a, unsigned short b) const
    {
        return a != b && static_cast<unsigned short>(b - a) < 32768;
    }
};

// Sends the encoded frames of one video stream to the MCU as RED/FEC datagrams and
// keeps about two seconds of them for retransmission requests. The owner serialises
// every call; resend() may come from another thread than send_frame().
class video_rtp_send
{
public:
    video_rtp_send(const char *mcu_address, int port, unsigned ssrc, int media_type);
    ~video_rtp_send();

    bool connected() const { return m_isConnected; }

    // -1 when not connected, else 0.
    int send_frame(const unsigned char *bytes, unsigned length, unsigned timestamp, int frame_type);
    // Sends the listed datagrams again, in list order; numbers not kept are skipped.
    void resend(const unsigned short *sequence_numbers, int count);
    // FEC share in percent (10, 20, 30).
    void set_fec_level(int percent);
    // What the generator is given for a share: the rate is the share of 255, truncated;
    // a parity covers at most 30 datagrams of a delta frame, 60 of a key frame.
    struct protection
    {
        fec_protection delta;
        fec_protection key;
    };
    static protection protection_for(int percent);

    // Time span kept for retransmission, milliseconds.
    static const unsigned history_span = 2000;

private:
    static void on_packet(const unsigned char *datagram, unsigned length, unsigned timestamp,
                          unsigned short sequence_number, void *user);
    void remember(const unsigned char *datagram, unsigned length, unsigned short sequence_number,
                  unsigned timestamp);

    bool m_isConnected = false;
    vz8mutex m_historyMutex; // guards the history and the oldest timestamp
    unsigned m_oldestTimestamp = 0;
    unsigned m_lastTimestamp = 0;
    bool m_isFirstFrame = true;
    std::map<unsigned short, sent_packet, sequence_before> m_history;
    std::shared_ptr<gen_fec_packet> m_generator;
    std::unique_ptr<udp_client> m_udp;
};
