/*
 * Replays queued video records on one thread: push() fills the queue, run() decodes a record and
 * then sleeps until that record's time is due before taking the next. The record taken first sets
 * the timestamp base and the clock start, and time spent paused is subtracted from the clock.
 * m_running ends the loops; as the thread may be blocked on one of three semaphores, whoever
 * clears the flag while it runs must also post them.
 */
#include "video_decode.h"

#include "os/tick.h"
#include "vz8color.h"
#include "vz8video_dec.h"

#include <new>

namespace courseware {

namespace {
// How often the thread looks for the first record, and the first pacing wait, in ms.
constexpr unsigned first_record_poll_ms = 10;
} // namespace

video_decode::video_decode(std::uint32_t duration_seconds, video_play *callback)
    : m_durationSeconds(duration_seconds), m_callback(callback)
{
    m_decoder = vz8video_dec::create(&video_decode::on_frame, this, VIDEO_TYPE_H264);
    // Set before start(), because run() returns at once when it finds the flag false.
    m_running = true;
    if (start() != 0)
        m_running = false;
}

video_decode::~video_decode()
{
    m_running = false;
    m_resumed.post();
    m_timer.post();
    m_queueSemaphore.post();
    // The posts above end whichever wait run() is in; the decoder goes last because run() uses it.
    quit();
    vz8video_dec::destory(m_decoder);
}

void video_decode::push(video_record record)
{
    {
        vz8mutex_lock lock(m_queueMutex);
        m_queue.push_back(std::move(record));
    }
    m_queueSemaphore.post();
}

std::size_t video_decode::queued()
{
    vz8mutex_lock lock(m_queueMutex);
    return m_queue.size();
}

void video_decode::set_paused(bool paused)
{
    vz8mutex_lock lock(m_pausedMutex);
    if (paused == m_paused)
        return;
    m_paused = paused;
    if (!paused)
        m_resumed.post();
}

bool video_decode::is_paused()
{
    vz8mutex_lock lock(m_pausedMutex);
    return m_paused;
}

void video_decode::run()
{
    video_record record;
    if (!take_first(record))
        return;
    decode(record);
    const std::uint32_t baseTimestamp = record.timestamp;
    const std::uint32_t startMs = os::tickMs();
    std::uint32_t pausedMs = 0;
    std::uint32_t reportedSeconds = 0;
    unsigned waitMs = first_record_poll_ms;
    while (m_running) {
        m_timer.wait(waitMs);
        if (!m_running)
            break;
        // take_first() does not consume the post for its record, so one wait here can return with
        // the queue empty; the loop then sleeps waitMs again and retries.
        m_queueSemaphore.wait();
        if (!m_running || !take(record))
            continue;
        pausedMs += wait_while_paused();
        if (!m_running)
            break;
        decode(record);
        std::uint32_t sinceBaseMs = record.timestamp - baseTimestamp;
        // With the initial offset of 500, 1499 ms past the base still gives second 1 and 1500 ms
        // gives 2.
        std::uint32_t seconds = (m_timeOffsetMs + sinceBaseMs) / 1000u;
        if (seconds > reportedSeconds) {
            reportedSeconds = seconds;
            m_callback->play_progress(seconds, m_durationSeconds);
        }
        // A record 40 ms past the base, decoded when 15 unpaused ms have elapsed, leaves 25 ms to
        // sleep; a late one leaves 0.
        std::uint32_t elapsedMs = os::tickMs() - pausedMs - startMs;
        waitMs = elapsedMs < sinceBaseMs ? sinceBaseMs - elapsedMs : 0;
    }
}

bool video_decode::take_first(video_record &record)
{
    while (m_running) {
        m_timer.wait(first_record_poll_ms);
        if (m_running && take(record))
            return true;
    }
    return false;
}

bool video_decode::take(video_record &record)
{
    vz8mutex_lock lock(m_queueMutex);
    if (m_queue.empty())
        return false;
    record = std::move(m_queue.front());
    m_queue.pop_front();
    return true;
}

// Holds the next picture while paused; returns the time spent holding, which the
// pacing leaves out so that playing goes on without a jump.
std::uint32_t video_decode::wait_while_paused()
{
    if (!is_paused())
        return 0;
    std::uint32_t heldSince = os::tickMs();
    // The state is tested again after each wakeup, so a post left from an earlier resume does not
    // end the hold.
    while (m_running && is_paused())
        m_resumed.wait();
    return os::tickMs() - heldSince;
}

void video_decode::decode(const video_record &record)
{
    if (m_decoder)
        m_decoder->decode(record.payload.get(), record.length);
}

void video_decode::on_frame(const unsigned char *const planes[3], const int strides[3], int width, int height,
                            void *user)
{
    auto *self = static_cast<video_decode *>(user);
    std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
    auto *bgr24 = new (std::nothrow) unsigned char[bytes];
    if (!bgr24)
        return;
    // A failed conversion drops the picture without calling back.
    if (yuv4202bgr24(planes, strides, bgr24, width, height) != 0) {
        delete[] bgr24;
        return;
    }
    self->m_callback->video_data(bgr24, width, height);
}

} // namespace courseware
