#pragma once

#include <SDL2/SDL.h>

// One open SDL audio device, recording or playing 16-bit sound, with its reference on
// the SDL audio subsystem. The capture source and the sound decoder's output share it.
class sdl_audio_stream
{
public:
    enum class direction { playout = 0, recording = 1 };

    sdl_audio_stream() = default;
    ~sdl_audio_stream() { close(); }
    sdl_audio_stream(const sdl_audio_stream &) = delete;
    sdl_audio_stream &operator=(const sdl_audio_stream &) = delete;

    // Opens the index-th device of the direction at the given format (SDL converts to
    // and from what the device does) and starts it; `callback` runs on SDL's audio
    // thread with `user`. False when the device cannot be opened.
    bool open(direction way, int device_index, int sample_rate, int channels, Uint16 block_frames,
              SDL_AudioCallback callback, void *user);

    bool is_open() const { return m_device != 0; }

    // true holds the device, false goes on.
    void pause(bool paused);

    // Returns once the callback has left; none comes after. Idempotent.
    void close();

private:
    SDL_AudioDeviceID m_device = 0;
    bool m_audioStarted = false; // our reference on the SDL audio subsystem
};
