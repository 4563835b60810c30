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

// Decodes the frames of one received stream on its own thread and hands its pictures to
// the link as BGR24 frame events tagged with the stream's user and media type. Frames
// taken up less than 20 ms apart are spread by 30 ms, so a burst does not flash by. A
// decoder that falls behind shows the newest picture: a frame that waited behind_ms or
// more for the decoder, or that a waiting frame follows by behind_span_ms or more of
// stream time (a stall upstream ended in a burst), is decoded (the next frames build on
// it) but neither converted, shown nor paced, so a short processor leaves the picture
// current instead of building a backlog. The queue is bounded besides: past it
// the oldest frames go and decoding resumes at the next key frame, since the frames
// after a gap would only decode into damaged pictures.
class vz8video_decode : public lthread
{
public:
    using callback_fn = void (*)(int kind, const void *data, void *user);

    // Frames waiting for the decoder at most (about a second of video).
    static constexpr std::size_t default_queue_bound = 32;
    // Time a frame waited for the decoder from which it counts as behind, ms. It is the
    // decoder's own delay: the frames that a repaired loss held back come at once and are
    // taken up within the pacing of their burst, so they are still shown.
    static constexpr std::uint32_t behind_ms = 150;
    // Stream time from the frame in hand to the newest waiting one from which the decoder
    // counts as behind, ms: above the bursts that repairs of lost datagrams leave.
    static constexpr std::uint32_t behind_span_ms = 300;

    using clock_fn = std::uint32_t (*)();

    // `clock` gives milliseconds for the waits (tests step it); the system tick by default.
    vz8video_decode(callback_fn callback, void *user, unsigned user_id, int media_type,
                    std::size_t queue_bound = default_queue_bound, clock_fn clock = nullptr);
    ~vz8video_decode() override;

    // Queues a frame (shared, not copied). Any thread.
    void push(const encoded_frame &frame);

    // Frames dropped unseen by the decoder: over the bound or waiting for a key frame.
    std::size_t dropped_count() const;
    // Pictures decoded but not shown because newer frames were waiting.
    std::size_t skipped_count() const;

protected:
    void run() override;

private:
    static void on_decoded(const unsigned char *const planes[3], const int strides[3], int width,
                           int height, void *user);
    struct queued_frame
    {
        encoded_frame frame;
        std::uint32_t queued_at_ms;
    };

    std::optional<queued_frame> take();
    void pace(std::uint32_t &taken_at_ms);
    // Whether the frame at the front is behind (see above) with another waiting behind it.
    bool is_front_behind() const;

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
    std::deque<queued_frame> m_queue;
    bool m_isWaitingForKey = false;
    std::size_t m_droppedCount = 0;
    std::atomic<std::size_t> m_skippedCount{0};
    bool m_isDecodingBehind = false; // decoding thread: the frame in the decoder is not shown
};
