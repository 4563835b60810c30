#pragma once

#include "vz8sound_sink.h"

#include <cstddef>
#include <mutex>
#include <vector>

// Stands in for the output device of the sound decoder: nothing plays until the test
// pulls, so what was decoded can be read back without waiting for a device. One at a
// time; the decoder's setting is restored on destruction.
class ManualSpeaker
{
public:
    ManualSpeaker();
    ~ManualSpeaker();

    // false makes the next output fail to open.
    void setOpenable(bool openable) { m_openable = openable; }
    bool isOpen();
    // The output device index the decoder asked for, -1 before any.
    int openedIndex();

    // Whether the decoder holds the output.
    bool isPaused();

    // Pulls `ms` of sound from the open output as a device would and returns the
    // first channel's samples; empty when no output is open or it is held.
    std::vector<short> pull(unsigned ms);

private:
    class Sink;
    static std::unique_ptr<vz8sound_sink> makeSink();

    std::mutex m_pullMutex;
    vz8sound_pull m_pull;  // guarded by m_pullMutex
    int m_channels = 0;    // guarded by m_pullMutex
    bool m_paused = false; // guarded by m_pullMutex
    int m_sampleRate = 0;  // guarded by m_pullMutex
    int m_openedIndex = -1; // guarded by m_pullMutex
    bool m_openable = true;
};
