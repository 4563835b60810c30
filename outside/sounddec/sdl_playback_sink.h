#pragma once

#include "sdl_audio_stream.h"
#include "vz8sound_sink.h"

// Plays through an SDL output device; the pull runs on SDL's audio thread.
class sdl_playback_sink : public vz8sound_sink
{
public:
    ~sdl_playback_sink() override;

    bool start(int device_index, int sample_rate, int channels, vz8sound_pull pull) override;
    void pause(bool paused) override;
    void stop() override;

private:
    static void onPlay(void *user, Uint8 *stream, int length);

    vz8sound_pull m_pull;
    sdl_audio_stream m_stream; // last, so it closes before the pull goes
};
