#include "audio_sender.h"

#include "audio_rtp_send.h"
#include "link_failure.h"
#include "vz8sample_encode.h"

audio_sender::audio_sender(int channels, int bitrate, unsigned short microphone_index)
    : m_channels(channels), m_bitrate(bitrate), m_microphoneIndex(microphone_index)
{
}

audio_sender::~audio_sender()
{
    stop();
}

int audio_sender::start(const char *host, unsigned short port, unsigned own_user_id)
{
    if (m_isStarted)
        return 0;
    // Live speech: the encoder's low-delay mode.
    m_encoder = vz8sample_encode_open(m_channels, m_bitrate, sample_rate, &audio_sender::on_encoded_frame,
                                      m_microphoneIndex, this, true);
    if (!m_encoder) {
        report_link_failure("start_capture error");
        return -1;
    }
    m_isStarted = true;
    auto fresh = std::make_unique<audio_rtp_send>(payload_type, own_user_id, host, port);
    vz8mutex_lock lock(m_sendMutex);
    m_rtpSend = fresh->ready() ? std::move(fresh) : nullptr;
    return 0;
}

void audio_sender::stop()
{
    if (!m_isStarted)
        return;
    m_isStarted = false;
    // Closed first and outside our lock: the callback takes the lock, and no frame
    // comes once the encoder is closed.
    vz8sample_encode_close(m_encoder);
    m_encoder = nullptr;
    vz8mutex_lock lock(m_sendMutex);
    m_rtpSend.reset();
}

void audio_sender::add_pcm(const short *pcm, int samples, int channels, int rate)
{
    if (m_encoder && pcm)
        vz8sample_add_pcm(m_encoder, pcm, samples, channels, rate);
}

int audio_sender::set_audio_loop(bool on)
{
    if (!m_encoder)
        return -1;
    return vz8set_audio_loop(m_encoder, on);
}

// Capture thread. Frames that come before the datagram sender exists are dropped.
void audio_sender::on_encoded_frame(const unsigned char *data, unsigned length, unsigned timestamp, void *user)
{
    auto *sender = static_cast<audio_sender *>(user);
    vz8mutex_lock lock(sender->m_sendMutex);
    if (sender->m_rtpSend)
        sender->m_rtpSend->send(data, length, timestamp);
}
