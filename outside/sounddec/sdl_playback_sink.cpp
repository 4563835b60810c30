/*
 * Feeds an SDL output device from a pull function and chooses the sink for new players: the
 * factory's, or the SDL one while no factory is set.
 */
#include "sdl_playback_sink.h"

#include <atomic>

namespace {

// Device block: about 21 ms at 48 kHz.
constexpr Uint16 deviceBlockFrames = 1024;

std::atomic<vz8sound_sink_factory> sinkFactory{nullptr};

} // namespace

void vz8sounddec_set_sink_factory(vz8sound_sink_factory factory)
{
    sinkFactory.store(factory);
}

std::unique_ptr<vz8sound_sink> vz8sound_sink_make()
{
    // Loaded once, so another thread cannot reset it between the test and the call.
    vz8sound_sink_factory factory = sinkFactory.load();
    if (factory)
        return factory();
    return std::make_unique<sdl_playback_sink>();
}

sdl_playback_sink::~sdl_playback_sink()
{
    stop();
}

bool sdl_playback_sink::start(int device_index, int sample_rate, int channels, vz8sound_pull pull)
{
    // Refused before m_pull is replaced, since the audio thread may be running it.
    if (m_stream.is_open())
        return false;
    m_pull = std::move(pull);
    return m_stream.open(sdl_audio_stream::direction::playout, device_index, sample_rate, channels,
                         deviceBlockFrames, &sdl_playback_sink::onPlay, this);
}

void sdl_playback_sink::pause(bool paused)
{
    m_stream.pause(paused);
}

void sdl_playback_sink::stop()
{
    m_stream.close();
}

void sdl_playback_sink::onPlay(void *user, Uint8 *stream, int length)
{
    // SDL counts bytes, the pull counts values: 4096 bytes are 2048 values, or 1024 stereo frames.
    static_cast<sdl_playback_sink *>(user)->m_pull(reinterpret_cast<short *>(stream),
                                                   static_cast<std::size_t>(length) / sizeof(short));
}
