#pragma once

#include "encoded_frame.h"
#include "lthread.h"
#include "vz8mutex.h"
#include "vz8semaphore.h"

#include <atomic>
#include <cstddef>
#include <deque>
#include <optional>

class vz8video_dec;

// Decodes the frames of one received stream on its own thread and hands every picture
// to the link as a BGR24 frame event tagged with the stream's user and media type.
// Frames taken up less than 20 ms apart are spread by 30 ms, so a burst does not flash
// by. The queue is bounded: when the decoder falls behind, the oldest frames go and
// decoding resumes at the next key frame, since the frames after a gap would only decode
// into damaged pictures.
class vz8video_decode : public lthread
{
public:
    using callback_fn = void (*)(int kind, const void *data, void *user);

    // Frames waiting for the decoder at most (about a second of video).
    static constexpr std::size_t default_queue_bound = 32;

    using clock_fn = std::uint32_t (*)();

    // `clock` gives milliseconds for the waits (tests step it); the system tick by default.
    vz8video_decode(callback_fn callback, void *user, unsigned user_id, int media_type,
                    std::size_t queue_bound = default_queue_bound, clock_fn clock = nullptr);
    ~vz8video_decode() override;

    // Queues a frame (shared, not copied). Any thread.
    void push(const encoded_frame &frame);

    // Frames dropped unseen by the decoder: over the bound or waiting for a key frame.
    std::size_t dropped_count() const;

protected:
    void run() override;

private:
    static void on_decoded(const unsigned char *const planes[3], const int strides[3], int width,
                           int height, void *user);
    std::optional<encoded_frame> take();
    void pace(std::uint32_t &taken_at_ms);
    // Tells an installed tracer of frames dropped unseen. Not under the queue mutex.
    void trace_dropped(std::size_t count) const;

    const callback_fn m_callback;
    void *const m_user;
    const unsigned m_userId;
    const int m_mediaType;
    const std::size_t m_queueBound;
    const clock_fn m_clock;
    vz8video_dec *m_decoder = nullptr; // decoding thread once started; null when none opened
    std::atomic<bool> m_isRunning{false};
    vz8semaphore m_work;   // posted once per queued frame and at destruction
    vz8semaphore m_pacing; // posted only at destruction, to cut the pacing wait short

    mutable vz8mutex m_queueMutex; // guards m_queue, m_isWaitingForKey and m_droppedCount
    std::deque<encoded_frame> m_queue;
    bool m_isWaitingForKey = false;
    std::size_t m_droppedCount = 0;
};
