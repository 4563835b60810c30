#pragma once

#include "ToneMicrophone.h"
#include "vz8pcm_source.h"

#include <cstdint>
#include <mutex>

// Stands in for the microphone and the capture clock of the media toolkit: the test
// steps the clock and the microphone captures a 440 Hz tone for exactly that time.
// One at a time; the toolkit's settings are restored on destruction.
class ManualMicrophone
{
public:
    static constexpr int toneHz = ToneMicrophone::toneHz;

    explicit ManualMicrophone(std::uint32_t startTick);
    ~ManualMicrophone();

    // Peak of the generated tone; 0 captures silence.
    void setToneAmplitude(double amplitude) { m_toneAmplitude = amplitude; }

    // How fast the sound device's own clock runs against the capture clock: 0.9998
    // is a device 200 ppm slow, which captures 0.9998 s of sound in each second.
    void setDeviceClockRate(double rate) { m_deviceClockRate = rate; }

    // false makes the next microphone fail to open.
    void setOpenable(bool openable) { m_openable = openable; }
    bool isOpen();

    // Moves the clock on by `ms` and captures a tone of that length.
    void advance(unsigned ms);

    // The two halves of advance(), for a microphone whose sound arrives late.
    void advanceClock(unsigned ms);
    void capture(unsigned ms);

    static std::uint32_t tick();

private:
    class Source;
    static std::unique_ptr<vz8pcm_source> makeSource();

    std::mutex m_sinkMutex;
    vz8pcm_sink m_sink; // guarded by m_sinkMutex
    int m_channels = 0; // guarded by m_sinkMutex
    int m_sampleRate = 0; // guarded by m_sinkMutex
    long long m_phase = 0;
    bool m_openable = true;
    double m_toneAmplitude = 8000.0;
    double m_deviceClockRate = 1.0;
    double m_framesOwed = 0.0; // fractions of a frame a drifting device has yet to capture
};
