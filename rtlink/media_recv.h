#pragma once

#include <atomic>
#include <string>

class audio_rtp_recv;

// The media path of a link: registers at the MCU's media port and routes the datagrams
// it receives to the room audio receiver and the members' video receivers. Shared by
// the link and the per-user controls made while it was current, so a replaced receiver
// lives on until the last control holding it goes.
class media_recv
{
public:
    media_recv(const char *mcu_address, unsigned short port, unsigned own_user_id);

    // The MCU reported the media path ready.
    void set_media_ready() { m_isMediaReady = true; }
    bool is_media_ready() const { return m_isMediaReady; }

    // The receiver of audio datagrams (not owned); cleared before it is destroyed.
    void set_audio_receiver(audio_rtp_recv *receiver) { m_audioReceiver = receiver; }
    void clear_audio_receiver() { m_audioReceiver = nullptr; }
    audio_rtp_recv *audio_receiver() const { return m_audioReceiver; }

    unsigned short port() const { return m_port; }

private:
    const std::string m_mcuAddress;
    const unsigned short m_port;
    const unsigned m_ownUserId;
    std::atomic<bool> m_isMediaReady{false};
    std::atomic<audio_rtp_recv *> m_audioReceiver{nullptr};
};
