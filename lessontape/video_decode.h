#pragma once

#include "courseware.h"

#include "lthread.h"
#include "vz8mutex.h"
#include "vz8semaphore.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>

class vz8video_dec;

namespace courseware {

struct video_record
{
    std::shared_ptr<std::uint8_t[]> payload;
    std::uint32_t length = 0;
    std::uint32_t timestamp = 0;
};

// The video side of the replay: decodes the records the reader queues, paces them
// by their timestamps against the wall clock, hands each picture to the caller as
// BGR24 and reports the position in whole seconds. One per start of the player.
class video_decode : public lthread
{
public:
    video_decode(std::uint32_t duration_seconds, video_play *callback);
    ~video_decode() override;

    // Reader thread.
    void push(video_record record);
    std::size_t queued();

    // Caller's thread; a resume wakes a held picture.
    void set_paused(bool paused);

    // Where the position counts from, in ms: 500 from the start (the rounding to
    // the nearest second), set by the reader after a seek before it queues anything.
    void set_time_offset(std::uint32_t offset_ms) { m_timeOffsetMs = offset_ms; }

protected:
    void run() override;

private:
    bool take(video_record &record);
    bool take_first(video_record &record);
    bool is_paused();
    std::uint32_t wait_while_paused();
    void decode(const video_record &record);
    static void on_frame(const unsigned char *const planes[3], const int strides[3], int width, int height,
                         void *user);

    vz8mutex m_queueMutex;
    std::deque<video_record> m_queue; // guarded by m_queueMutex
    vz8video_dec *m_decoder = nullptr; // null when the codec failed: records are paced without pictures
    std::atomic<bool> m_running{false};
    vz8semaphore m_queueSemaphore;
    vz8semaphore m_timer; // posted only at the end: a timed wait on it is a sleep that ends early
    std::uint32_t m_durationSeconds;
    video_play *m_callback;
    vz8mutex m_pausedMutex;
    bool m_paused = false; // guarded by m_pausedMutex
    vz8semaphore m_resumed;
    std::atomic<std::uint32_t> m_timeOffsetMs{500};
};

} // namespace courseware
