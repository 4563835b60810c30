#include "audio_rtp_recv.h"

void audio_rtp_recv::on_packet(const media_packet_t &packet, void *user)
{
    static_cast<audio_rtp_recv *>(user)->push_packet(packet);
}

void audio_rtp_recv::push_packet(const media_packet_t &)
{
    // no sound decoder is open yet: the datagram is dropped
}

int audio_rtp_recv::decoder_control(int, int)
{
    return -1; // no sound decoder is open
}
