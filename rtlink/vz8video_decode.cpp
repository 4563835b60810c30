#include "vz8video_decode.h"

#include "media_event.h"
#include "picture_trace.h"

#include "os/tick.h"
#include "vz8color.h"
#include "vz8video_dec.h"

#include <new>

namespace {

// Frames taken up closer together than this (ms) are spread out...
constexpr std::uint32_t burst_gap_ms = 20;
// ...by waiting this long (ms) before the second one.
constexpr unsigned pacing_wait_ms = 30;

} // namespace

vz8video_decode::vz8video_decode(callback_fn callback, void *user, unsigned user_id,
                                 int media_type, std::size_t queue_bound, clock_fn clock)
    : m_callback(callback), m_user(user), m_userId(user_id), m_mediaType(media_type),
      m_queueBound(queue_bound ? queue_bound : 1), m_clock(clock ? clock : &os::tickMs)
{
    m_decoder = vz8video_dec::create(on_decoded, this, VIDEO_TYPE_H264);
    m_isRunning = true;
    if (start() != 0)
        m_isRunning = false;
}

vz8video_decode::~vz8video_decode()
{
    m_isRunning = false;
    m_work.post();
    m_pacing.post();
    quit();
    vz8video_dec::destory(m_decoder);
}

void vz8video_decode::push(const encoded_frame &frame)
{
    bool is_dropped = false;
    {
        vz8mutex_lock lock(m_queueMutex);
        if (m_queue.size() >= m_queueBound) {
            m_queue.pop_front();
            ++m_droppedCount;
            m_isWaitingForKey = true;
            is_dropped = true;
        }
        m_queue.push_back(frame);
    }
    m_work.post();
    if (is_dropped)
        trace_dropped(1);
}

std::size_t vz8video_decode::dropped_count() const
{
    vz8mutex_lock lock(m_queueMutex);
    return m_droppedCount;
}

void vz8video_decode::trace_dropped(std::size_t count) const
{
    if (picture_trace *tracer = picture_trace::installed())
        for (std::size_t i = 0; i < count; ++i)
            tracer->frame_discarded(m_userId);
}

// The oldest frame the decoder can use; after a drop, delta frames go until a key frame.
std::optional<encoded_frame> vz8video_decode::take()
{
    std::optional<encoded_frame> taken;
    std::size_t skipped = 0;
    {
        vz8mutex_lock lock(m_queueMutex);
        while (!m_queue.empty() && !taken) {
            encoded_frame frame = std::move(m_queue.front());
            m_queue.pop_front();
            if (m_isWaitingForKey && !frame.is_key) {
                ++m_droppedCount;
                ++skipped;
                continue;
            }
            m_isWaitingForKey = false;
            taken = std::move(frame);
        }
    }
    trace_dropped(skipped);
    return taken;
}

// A frame taken up less than burst_gap_ms after the one before waits pacing_wait_ms; the
// time noted is the one before the wait, so two frames in a row are never both delayed.
void vz8video_decode::pace(std::uint32_t &taken_at_ms)
{
    const std::uint32_t now = m_clock();
    if (now - taken_at_ms < burst_gap_ms)
        m_pacing.wait(pacing_wait_ms);
    taken_at_ms = now;
}

void vz8video_decode::run()
{
    std::uint32_t taken_at_ms = m_clock();
    while (m_isRunning) {
        m_work.wait();
        if (!m_isRunning)
            break;
        pace(taken_at_ms);
        std::optional<encoded_frame> frame = take();
        if (frame && m_decoder)
            m_decoder->decode(frame->bytes.get(), static_cast<unsigned>(frame->length));
    }
}

// On the decoding thread, inside decode(): the picture leaves as a BGR24 copy that the
// receiver of the event owns.
void vz8video_decode::on_decoded(const unsigned char *const planes[3], const int strides[3],
                                 int width, int height, void *user)
{
    auto *self = static_cast<vz8video_decode *>(user);
    unsigned char *pixels = new (std::nothrow) unsigned char[static_cast<std::size_t>(width) * height * 3];
    if (!pixels)
        return;
    if (yuv4202bgr24(planes, strides, pixels, width, height) != 0) {
        delete[] pixels;
        return;
    }
    const frame_event event{width, height, pixels, self->m_userId, self->m_mediaType};
    self->m_callback(media_event_frame, &event, self->m_user);
}
