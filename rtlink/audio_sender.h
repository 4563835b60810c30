#pragma once

#include "vz8mutex.h"

#include <cstdint>
#include <memory>

class audio_rtp_send;
struct vz8sample_encoder;

// The published microphone: captures the chosen recording device through the sample
// encoder (Opus, 48 kHz) and sends every encoded frame to the MCU's media port. The
// publisher makes, starts, stops and deletes it under its audio lock, which also
// serialises add_pcm and set_audio_loop against start and stop.
class audio_sender
{
public:
    // Payload type of room audio datagrams.
    static constexpr int payload_type = 2;
    static constexpr int sample_rate = 48000;

    // `channels` and `bitrate` (bit/s) go to the encoder unchanged; nothing opens yet.
    audio_sender(int channels, int bitrate, unsigned short microphone_index);
    ~audio_sender();

    // Opens the microphone and the datagram sender for host:port with the own user id
    // as SSRC. 0, also when the socket cannot connect (then nothing is sent until the
    // next start); -1 when the encoder cannot be opened. A second start returns 0.
    int start(const char *host, unsigned short port, unsigned own_user_id);
    // Closes the encoder, then the sender; idempotent.
    void stop();

    // Mixes outside sound into the microphone; nothing while stopped.
    void add_pcm(const short *pcm, int samples, int channels, int rate);
    // Switches the local loopback: 0, or -1 while stopped or when no output opens.
    int set_audio_loop(bool on);

private:
    static void on_encoded_frame(const unsigned char *data, unsigned length, unsigned timestamp, void *user);

    const int m_channels;
    const int m_bitrate;
    const unsigned short m_microphoneIndex;
    bool m_isStarted = false;
    vz8sample_encoder *m_encoder = nullptr;

    vz8mutex m_sendMutex; // guards m_rtpSend; held for a whole send
    std::unique_ptr<audio_rtp_send> m_rtpSend;
};
