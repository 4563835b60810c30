/*
 * Picks the source for new recordings and hands SDL's captured bytes to a sink as 16-bit frames.
 * vz8pcm_source_make() prefers an installed factory; otherwise it returns an SDL source, whose
 * callback feeds the sink between start() and stop().
 */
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
    if (m_stream.is_open())
        return false;
    // Sink and channel count are set before the device opens, because onCaptured() may run on the
    // audio thread before open() returns.
    m_sink = std::move(sink);
    m_channels = channels;
    return m_stream.open(sdl_audio_stream::direction::recording, device_index, sample_rate, channels,
                         captureBlockFrames, &sdl_capture_source::onCaptured, this);
}

void sdl_capture_source::stop()
{
    m_stream.close();
}

void sdl_capture_source::onCaptured(void *user, Uint8 *stream, int length)
{
    auto *source = static_cast<sdl_capture_source *>(user);
    // Bytes to frames: 960 bytes of mono give 480 frames.
    int frames = length / static_cast<int>(sizeof(short)) / source->m_channels;
    source->m_sink(reinterpret_cast<const short *>(stream), frames);
}
