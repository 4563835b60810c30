/*
 * Gives the toolkit a capture source and a clock that move only when a test moves them. The
 * constructor installs both hooks; a Source made through the factory finds the live
 * ManualMicrophone through `current` and leaves its sink there. capture() then generates the
 * samples and calls that sink on the caller's thread.
 */
#include "ManualMicrophone.h"

#include "ToneMicrophone.h"
#include "vz8media.h"

#include <atomic>
#include <vector>

namespace {
// Kept outside the object because tick() is static and has no instance to read from.
std::atomic<std::uint32_t> manualTick{0};
ManualMicrophone *current = nullptr;
} // namespace

class ManualMicrophone::Source : public vz8pcm_source
{
public:
    ~Source() override { stop(); }

    bool start(int, int sample_rate, int channels, vz8pcm_sink sink) override
    {
        if (!current || !current->m_openable)
            return false;
        std::lock_guard<std::mutex> lock(current->m_sinkMutex);
        current->m_sink = std::move(sink);
        current->m_channels = channels;
        current->m_sampleRate = sample_rate;
        m_started = true;
        return true;
    }

    void stop() override
    {
        // A source that did not start, or has already stopped, must not clear a sink that another
        // one installed.
        if (!m_started || !current)
            return;
        std::lock_guard<std::mutex> lock(current->m_sinkMutex);
        current->m_sink = nullptr;
        m_started = false;
    }

private:
    bool m_started = false;
};

ManualMicrophone::ManualMicrophone(std::uint32_t startTick)
{
    current = this;
    manualTick = startTick;
    vz8media_set_tick(&ManualMicrophone::tick);
    vz8sample_set_source_factory(&ManualMicrophone::makeSource);
}

ManualMicrophone::~ManualMicrophone()
{
    vz8sample_set_source_factory(nullptr);
    vz8media_set_tick(nullptr);
    current = nullptr;
}

bool ManualMicrophone::isOpen()
{
    std::lock_guard<std::mutex> lock(m_sinkMutex);
    return static_cast<bool>(m_sink);
}

void ManualMicrophone::advance(unsigned ms)
{
    // The clock moves first, so a sink that reads the tick sees the time at the end of its block.
    advanceClock(ms);
    capture(ms);
}

void ManualMicrophone::advanceClock(unsigned ms)
{
    manualTick += ms;
}

void ManualMicrophone::capture(unsigned ms)
{
    // Held across the sink call: stop() on another thread waits for the block to finish, and a
    // sink that called stop() or isOpen() itself would deadlock.
    std::lock_guard<std::mutex> lock(m_sinkMutex);
    if (!m_sink)
        return;
    // The fraction is carried over so that drift is not rounded away. At 48000 Hz and rate 0.9998,
    // 10 ms owes 479.904 frames: 479 go out, and the next 10 ms starts from 0.904 and gives 480.
    m_framesOwed += static_cast<double>(ms) * m_sampleRate / 1000.0 * m_deviceClockRate;
    int frames = static_cast<int>(m_framesOwed);
    m_framesOwed -= frames;
    const std::vector<short> samples = ToneMicrophone::tone(frames, m_channels, m_sampleRate, m_phase, m_toneAmplitude);
    m_sink(samples.data(), frames);
}

std::uint32_t ManualMicrophone::tick()
{
    return manualTick.load();
}

std::unique_ptr<vz8pcm_source> ManualMicrophone::makeSource()
{
    return std::make_unique<Source>();
}
