#pragma once

#include "RecordingCallbacks.h"
#include "TestPatternReader.h"

#include "os/tick.h"

#include <QMutex>
#include <QPair>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <memory>
#include <vector>

// A picture a member was shown: whose, which picture number, when, how wide.
struct ShownFrame
{
    unsigned userId;
    long number; // -1 when the picture was not the test pattern
    std::uint32_t tickMs;
    int width;
};

// Records the callbacks and reads the picture number of every video frame, then gives the
// buffer back to the link.
class PatternFrameCallbacks : public RecordingCallbacks
{
public:
    std::atomic<Rtlink *> link{nullptr};
    // Reads only the digits: pictures the sender scaled count too (see TestPatternReader).
    std::atomic<bool> readsDigitsOnly{false};

    void video_data(int width, int height, unsigned char *bgr, unsigned userId, int) override
    {
        const std::uint32_t tick = os::tickMs();
        const TestPatternReader &reader = readerFor(width, height);
        const long number = readsDigitsOnly ? reader.readDigits(bgr) : reader.read(bgr);
        link.load()->free_buffer(bgr);
        QMutexLocker lock(&m_framesMutex);
        m_frames.push_back({userId, number, tick, width});
    }
    std::vector<ShownFrame> framesOf(unsigned userId) const
    {
        QMutexLocker lock(&m_framesMutex);
        std::vector<ShownFrame> frames;
        std::copy_if(m_frames.begin(), m_frames.end(), std::back_inserter(frames),
                     [&](const ShownFrame &frame) { return frame.userId == userId; });
        return frames;
    }

private:
    const TestPatternReader &readerFor(int width, int height)
    {
        if (!m_reader || m_readerSize != qMakePair(width, height)) {
            m_reader = std::make_unique<TestPatternReader>(width, height);
            m_readerSize = qMakePair(width, height);
        }
        return *m_reader;
    }

    std::unique_ptr<TestPatternReader> m_reader; // the decoder thread's only
    QPair<int, int> m_readerSize;
    mutable QMutex m_framesMutex;
    std::vector<ShownFrame> m_frames;
};

