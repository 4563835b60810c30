#pragma once

#include "sdl_audio_stream.h"
#include "vz8pcm_source.h"

#include <SDL2/SDL.h>

// Captures a microphone through SDL; blocks arrive on SDL's audio thread.
class sdl_capture_source : public vz8pcm_source
{
public:
    ~sdl_capture_source() override;

    bool start(int device_index, int sample_rate, int channels, vz8pcm_sink sink) override;
    void stop() override;

private:
    static void onCaptured(void *user, Uint8 *stream, int length);

    vz8pcm_sink m_sink;
    int m_channels = 0;
    sdl_audio_stream m_stream; // last, so it closes before the sink goes
};
