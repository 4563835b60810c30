/*
 * Lets a test play the part of the output device. The constructor installs a sink factory; a Sink
 * that starts stores the decoder's pull callback and format in the ManualSpeaker found through
 * `current`. Sound moves only when the test calls pull(), which runs that callback on the test's
 * thread.
 */
#include "ManualSpeaker.h"

namespace {
ManualSpeaker *current = nullptr;
}

class ManualSpeaker::Sink : public vz8sound_sink
{
public:
    ~Sink() override { stop(); }

    bool start(int device_index, int sample_rate, int channels, vz8sound_pull pull) override
    {
        if (!current || !current->m_openable)
            return false;
        std::lock_guard<std::mutex> lock(current->m_pullMutex);
        current->m_pull = std::move(pull);
        current->m_channels = channels;
        current->m_sampleRate = sample_rate;
        current->m_openedIndex = device_index;
        m_started = true;
        return true;
    }

    void pause(bool paused) override
    {
        if (!current)
            return;
        // The held state belongs to the ManualSpeaker, and neither start() nor stop() resets it,
        // so it carries over to the next output.
        std::lock_guard<std::mutex> lock(current->m_pullMutex);
        current->m_paused = paused;
    }

    void stop() override
    {
        if (!m_started || !current)
            return;
        // Waits for a pull() in progress, so the callback is not run again once stop() has
        // returned.
        std::lock_guard<std::mutex> lock(current->m_pullMutex);
        current->m_pull = nullptr;
        m_started = false;
    }

private:
    bool m_started = false;
};

ManualSpeaker::ManualSpeaker()
{
    current = this;
    vz8sounddec_set_sink_factory(&ManualSpeaker::makeSink);
}

ManualSpeaker::~ManualSpeaker()
{
    vz8sounddec_set_sink_factory(nullptr);
    current = nullptr;
}

bool ManualSpeaker::isOpen()
{
    std::lock_guard<std::mutex> lock(m_pullMutex);
    return static_cast<bool>(m_pull);
}

bool ManualSpeaker::isPaused()
{
    std::lock_guard<std::mutex> lock(m_pullMutex);
    return m_paused;
}

int ManualSpeaker::openedIndex()
{
    std::lock_guard<std::mutex> lock(m_pullMutex);
    return m_openedIndex;
}

std::vector<short> ManualSpeaker::pull(unsigned ms)
{
    // Held while the callback runs, so the callback must not call back into a method that takes
    // this mutex.
    std::lock_guard<std::mutex> lock(m_pullMutex);
    if (!m_pull || m_paused)
        return {};
    // Rounds down to whole frames: 10 ms at 44100 Hz is 441 frames, 5 ms is 220.
    const std::size_t frames = static_cast<std::size_t>(ms) * m_sampleRate / 1000;
    std::vector<short> interleaved(frames * m_channels);
    // The length counts samples over all channels, not frames: 480 stereo frames ask for 960.
    m_pull(interleaved.data(), interleaved.size());
    std::vector<short> first(frames);
    // Samples of one frame lie side by side, so the first channel is found every m_channels
    // samples.
    for (std::size_t frame = 0; frame < frames; ++frame)
        first[frame] = interleaved[frame * m_channels];
    return first;
}

std::unique_ptr<vz8sound_sink> ManualSpeaker::makeSink()
{
    return std::make_unique<Sink>();
}
