#pragma once

#include <cstddef>
#include <functional>
#include <memory>

// Fills `count` interleaved 16-bit values that the output is about to play; runs on a
// thread of the sink and must not block.
using vz8sound_pull = std::function<void(short *samples, std::size_t count)>;

// Where the sound decoder plays to. The default is an SDL output device; a test may put
// a sink in its place that pulls the sound itself.
class vz8sound_sink
{
public:
    virtual ~vz8sound_sink() = default;

    // Opens output device `device_index` at the given format and pulls sound from now
    // on. False when it cannot.
    virtual bool start(int device_index, int sample_rate, int channels, vz8sound_pull pull) = 0;

    // true holds the output (no pull), false goes on.
    virtual void pause(bool paused) = 0;

    // No pull once it returns. A second call does nothing.
    virtual void stop() = 0;
};

using vz8sound_sink_factory = std::unique_ptr<vz8sound_sink> (*)();

// Sets what sound decoders created from now on play to; null restores the SDL output
// device. Any thread.
void vz8sounddec_set_sink_factory(vz8sound_sink_factory factory);

// A sink of the kind that is set now.
std::unique_ptr<vz8sound_sink> vz8sound_sink_make();
