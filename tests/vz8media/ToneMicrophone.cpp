/*
 * Feeds each opened encoder a generated tone at real-time pace. install() sets the factory, and
 * each Source it makes runs a thread of its own that sleeps until a block is due, generates it
 * with tone() and passes it to the sink. The phase is local to that thread, so sources do not
 * disturb each other.
 */
#include "ToneMicrophone.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace {
constexpr int kBlockMs = 10;
constexpr double kAmplitude = 8000.0;
} // namespace

class ToneMicrophone::Source : public vz8pcm_source
{
public:
    // Destroying a std::thread that is still joinable ends the program, so the thread is joined
    // first.
    ~Source() override { stop(); }

    bool start(int, int sample_rate, int channels, vz8pcm_sink sink) override
    {
        // Assigning over a running thread would end the program too, so a second start() without a
        // stop() is refused.
        if (m_thread.joinable() || sample_rate <= 0 || channels <= 0)
            return false;
        // Must come before the thread starts: stop() leaves the flag set, and run() would return
        // at once.
        m_stopping = false;
        m_thread = std::thread([this, sample_rate, channels, sink = std::move(sink)] {
            run(sample_rate, channels, sink);
        });
        return true;
    }

    void stop() override
    {
        // run() looks at the flag once per block, so the join can take a block's time plus the
        // sink's. The sink must not call stop(), as a thread cannot join itself.
        m_stopping = true;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    // Blocks at the real pace: each is due kBlockMs after the previous one was.
    void run(int sampleRate, int channels, const vz8pcm_sink &sink)
    {
        const int frames = sampleRate * kBlockMs / 1000;
        long long phase = 0;
        auto due = std::chrono::steady_clock::now();
        while (!m_stopping) {
            due += std::chrono::milliseconds(kBlockMs);
            std::this_thread::sleep_until(due);
            const std::vector<short> block = tone(frames, channels, sampleRate, phase, kAmplitude);
            sink(block.data(), frames);
        }
    }

    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
};

void ToneMicrophone::install()
{
    vz8sample_set_source_factory(&ToneMicrophone::makeSource);
}

std::vector<short> ToneMicrophone::tone(int frames, int channels, int sampleRate, long long &phase, double amplitude)
{
    std::vector<short> samples(static_cast<std::size_t>(frames) * channels);
    for (int frame = 0; frame < frames; ++frame, ++phase) {
        // The phase counts whole frames, so successive blocks join without a jump and no rounding
        // error builds up. The amplitude must fit a short.
        const double value = amplitude * std::sin(2.0 * M_PI * toneHz * static_cast<double>(phase) / sampleRate);
        for (int channel = 0; channel < channels; ++channel)
            samples[static_cast<std::size_t>(frame) * channels + channel] = static_cast<short>(value);
    }
    return samples;
}

std::unique_ptr<vz8pcm_source> ToneMicrophone::makeSource()
{
    return std::make_unique<Source>();
}
