#pragma once

#include "common_data.h"

#include <memory>

// Decodes Opus packets (48 kHz, mono or stereo) and plays them, in the order given,
// on one audio output device at the device's own pace. Every operation may be called
// from any thread, also at the same time.
class vz8sounddec
{
public:
    // Opens output device `device_index` (the n-th SDL output device). Null when the
    // device or the codec cannot be opened.
    static vz8sounddec *create(int device_index);

    // Stops playback; the device is closed when it returns.
    virtual ~vz8sounddec() = default;

    // Drops every packet and all sound not yet played.
    virtual void clear() = 0;

    // Takes one packet; the buffer is kept only as long as it is needed. Empty
    // packets are ignored; a packet that finds 500 waiting pushes out the oldest.
    virtual void decode(std::shared_ptr<common_data_t> packet) = 0;

    // Packets taken and not yet decoded.
    virtual int pending() = 0;

    // Milliseconds of decoded sound handed to the device since creation.
    virtual unsigned played_ms() = 0;

    // true holds playback (packets keep queueing), false goes on.
    virtual void pause(bool paused) = 0;

    // Volume in percent, 0 to 100 (100 at creation). Returns the volume now in
    // effect, or -1 for a value out of range, which changes nothing.
    virtual int set_volume(int percent) = 0;

    // 1 mutes, 0 unmutes; muted sound still advances. Returns the mute state now in
    // effect, or -1 for another value.
    virtual int set_mute(int muted) = 0;
};
