#pragma once

#include "vz8pcm_source.h"

#include <vector>

// A microphone for programs that run in real time (the member programs of the end-to-end
// tests): every sample encoder opened while it is installed captures a 440 Hz tone, a
// block each 10 ms, on a thread of its own. Any number may capture at once, as on a
// machine with a sound server; the dummy sound driver opens a single capture device.
class ToneMicrophone
{
public:
    static constexpr int toneHz = 440;

    // Process-wide, until the program ends.
    static void install();

    // `frames` frames of the tone for `channels` channels at `sampleRate`, going on from
    // `phase` (counted in frames, moved on).
    static std::vector<short> tone(int frames, int channels, int sampleRate, long long &phase, double amplitude);

private:
    class Source;
    static std::unique_ptr<vz8pcm_source> makeSource();
};
