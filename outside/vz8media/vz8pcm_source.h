#pragma once

#include <functional>
#include <memory>

// Takes one block of captured sound: `frames` frames of interleaved 16-bit samples
// (channels per frame as the source was started with), valid during the call only.
using vz8pcm_sink = std::function<void(const short *samples, int frames)>;

// Where the sample encoder takes its microphone sound from. The default is the SDL
// capture device; a test may put a generator in its place.
class vz8pcm_source
{
public:
    virtual ~vz8pcm_source() = default;

    // Opens capture device `device_index` at the given format and calls `sink` with
    // every captured block, on a thread of the source. Returns false when it cannot.
    virtual bool start(int device_index, int sample_rate, int channels, vz8pcm_sink sink) = 0;

    // Stops capturing; no block arrives once it returns. A second call does nothing.
    virtual void stop() = 0;
};

using vz8pcm_source_factory = std::unique_ptr<vz8pcm_source> (*)();

// Sets what sample encoders opened from now on capture from; null restores the SDL
// capture device. Any thread.
void vz8sample_set_source_factory(vz8pcm_source_factory factory);

// A source of the kind that is set now.
std::unique_ptr<vz8pcm_source> vz8pcm_source_make();
