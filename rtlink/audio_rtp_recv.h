#pragma once

// The room audio receiver: reorders, repairs and plays the room's audio on the chosen
// output device.
class audio_rtp_recv
{
public:
    explicit audio_rtp_recv(int speaker_index) : m_speakerIndex(speaker_index) {}

    int speaker_index() const { return m_speakerIndex; }

    // Forwards a control to the sound decoder: its result, -1 while none is open.
    int decoder_control(int operation, int value);

private:
    const int m_speakerIndex;
};
