/*
 * Opens, pauses and closes one SDL audio device while holding one reference on the audio
 * subsystem. open() takes the reference before the device, and close() gives both back in reverse
 * order, also after a failed open(). Samples go straight between SDL and the caller's callback.
 */
#include "sdl_audio_stream.h"

#include "sdlguard/sdl_subsystems.h"

bool sdl_audio_stream::open(direction way, int device_index, int sample_rate, int channels, Uint16 block_frames,
                            SDL_AudioCallback callback, void *user)
{
    if (m_audioStarted || !sdl_subsystems::start(SDL_INIT_AUDIO))
        return false;
    // Set before the device is tried, so that close() on the failure path below gives the
    // reference back.
    m_audioStarted = true;
    const int is_capture = static_cast<int>(way);
    const char *name = SDL_GetAudioDeviceName(device_index, is_capture);
    SDL_AudioSpec wanted{};
    wanted.freq = sample_rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = static_cast<Uint8>(channels);
    wanted.samples = block_frames;
    wanted.callback = callback;
    wanted.userdata = user;
    // No allowed changes: SDL converts between our format and the device's.
    m_device = name ? SDL_OpenAudioDevice(name, is_capture, &wanted, nullptr, 0) : 0;
    if (m_device == 0) {
        close();
        return false;
    }
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

void sdl_audio_stream::pause(bool paused)
{
    if (m_device != 0)
        SDL_PauseAudioDevice(m_device, paused ? 1 : 0);
}

void sdl_audio_stream::close()
{
    if (m_device != 0) {
        SDL_CloseAudioDevice(m_device);
        m_device = 0;
    }
    if (m_audioStarted) {
        sdl_subsystems::stop(SDL_INIT_AUDIO);
        m_audioStarted = false;
    }
}
