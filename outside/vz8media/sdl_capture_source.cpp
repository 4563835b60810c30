#include "sdl_capture_source.h"

#include <atomic>

namespace {

// Capture block length: 10 ms at 48 kHz, short enough that the encoder never waits
// long for a whole frame.
constexpr Uint16 captureBlockFrames = 480;

std::atomic<vz8pcm_source_factory> sourceFactory{nullptr};

} // namespace

void vz8sample_set_source_factory(vz8pcm_source_factory factory)
{
    sourceFactory.store(factory);
}

std::unique_ptr<vz8pcm_source> vz8pcm_source_make()
{
    vz8pcm_source_factory factory = sourceFactory.load();
    if (factory)
        return factory();
    return std::make_unique<sdl_capture_source>();
}

sdl_capture_source::~sdl_capture_source()
{
    stop();
}

bool sdl_capture_source::start(int device_index, int sample_rate, int channels, vz8pcm_sink sink)
{
    if (m_audioStarted || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    m_audioStarted = true;
    const char *name = SDL_GetAudioDeviceName(device_index, 1);
    if (!name) {
        stop();
        return false;
    }
    m_sink = std::move(sink);
    m_channels = channels;
    SDL_AudioSpec wanted{};
    wanted.freq = sample_rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = static_cast<Uint8>(channels);
    wanted.samples = captureBlockFrames;
    wanted.callback = &sdl_capture_source::onCaptured;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No allowed changes: SDL converts whatever the device does into our format.
    m_device = SDL_OpenAudioDevice(name, 1, &wanted, &obtained, 0);
    if (m_device == 0) {
        stop();
        return false;
    }
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

void sdl_capture_source::stop()
{
    if (m_device != 0) {
        // Returns once the callback has left; none comes after.
        SDL_CloseAudioDevice(m_device);
        m_device = 0;
    }
    if (m_audioStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_audioStarted = false;
    }
}

void sdl_capture_source::onCaptured(void *user, Uint8 *stream, int length)
{
    auto *source = static_cast<sdl_capture_source *>(user);
    int frames = length / static_cast<int>(sizeof(short)) / source->m_channels;
    source->m_sink(reinterpret_cast<const short *>(stream), frames);
}
