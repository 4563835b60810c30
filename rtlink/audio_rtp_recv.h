#pragma once

#include "media_packet.h"

// The room audio receiver: reorders, repairs and plays the room's audio on the chosen
// output device.
class audio_rtp_recv
{
public:
    explicit audio_rtp_recv(int speaker_index) : m_speakerIndex(speaker_index) {}

    int speaker_index() const { return m_speakerIndex; }

    // The consumer the media receiver calls with each audio datagram; `user` is the
    // receiver.
    static void on_packet(const media_packet_t &packet, void *user);

    // Forwards a control to the sound decoder: its result, -1 while none is open.
    int decoder_control(int operation, int value);

private:
    void push_packet(const media_packet_t &packet);

    const int m_speakerIndex;
};
