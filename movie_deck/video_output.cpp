/*
 * Decodes video into a ring of pictures and shows each one when it is due. The decoder thread
 * stamps pictures with time, size and serial and pushes them, skipping those already late. The
 * player thread calls refresh(), which compares the oldest waiting picture with the frame timer,
 * corrects the wait by the gap between video and master clock, and hands the due picture to the
 * events as RGB. The serial ties both sides together: after a seek, pictures with an old serial
 * are discarded and the timer restarts.
 */
#include "video_output.h"

#include "context_events.h"
#include "play_context.h"

extern "C" {
#include <libavutil/avutil.h>
}

#include <algorithm>
#include <cmath>

namespace {

// Clock gaps (seconds) the picture pacing corrects: never below the smaller, and a frame
// longer than the larger is still corrected at that distance.
constexpr double kSyncThresholdMin = 0.04;
constexpr double kSyncThresholdMax = 0.15;
// When the frame timer lags this far behind now (seconds), it restarts from now.
constexpr double kFrameTimerResetSeconds = 0.15;
// Clock gaps beyond this (seconds) are a jump, not a drift: not corrected.
constexpr double kNoSyncThreshold = 10.0;
// A realtime input without sound paces the external clock by how full the queue is.
constexpr double kExternalSpeedMin = 0.900;
constexpr double kExternalSpeedMax = 1.010;
constexpr double kExternalSpeedStep = 0.001;
constexpr int kFewQueuedPackets = 3;
constexpr int kManyQueuedPackets = 10;

} // namespace

video_output::video_output(play_context &context)
    : m_context(context)
{
}

void video_output::set_stream(AVRational timeBase, AVRational frameRate, std::int64_t startTime)
{
    m_timeBase = timeBase;
    m_frameRate = frameRate;
    // An unknown start counts as 0, so display() then reports positions straight from the
    // timestamps.
    m_startTime = startTime == AV_NOPTS_VALUE ? 0 : startTime;
}

// Decoder thread: a picture already behind the master clock is not worth converting
// while more packets wait.
bool video_output::drop_early(double pts) const
{
    // Without a timestamp there is nothing to compare, so the picture is kept.
    if (std::isnan(pts))
        return false;
    // Negative means late. The serials must match too, because after a seek the video clock can
    // still hold a time from before it, and that gap would say nothing about lateness.
    const double diff = pts - m_context.master_clock();
    return !std::isnan(diff) && std::fabs(diff) < kNoSyncThreshold && diff < 0
        && m_context.videoDecoder->serial() == m_context.videoClock.serial()
        && m_context.videoPackets.count() > 0;
}

void video_output::decode_loop()
{
    stream_decoder &decoder = *m_context.videoDecoder;
    // The fallback duration when timestamps give none: 25/1 frames per second makes 0.04 s. An
    // unknown rate gives 0 and avoids inverting a zero fraction.
    const double frameSeconds = m_frameRate.num && m_frameRate.den ? av_q2d(av_inv_q(m_frameRate)) : 0;
    AVFrame *frame = av_frame_alloc();
    while (frame) {
        const int got = decoder.decode(frame);
        if (got < 0)
            break;
        // With a time base of 1/90000, a timestamp of 180000 becomes 2.0 s. A missing one becomes
        // NAN, which the later checks test for explicitly.
        const double pts = frame->pts == AV_NOPTS_VALUE ? NAN : double(frame->pts) * av_q2d(m_timeBase);
        if (got == 0 || drop_early(pts)) {
            // At the end of the stream `got` is 0, so only real pictures raise the count.
            m_earlyDrops += got;
            av_frame_unref(frame);
            continue;
        }
        // Null ends the thread; the frame still held is released by av_frame_free below.
        frame_entry *entry = m_context.pictures.peek_writable();
        if (!entry)
            break;
        entry->pts = pts;
        entry->duration = frameSeconds;
        entry->pos = frame->pkt_pos;
        entry->serial = decoder.serial();
        entry->width = frame->width;
        entry->height = frame->height;
        entry->format = frame->format;
        entry->sampleAspect = frame->sample_aspect_ratio;
        // Moves the picture's references into the ring without copying pixels and leaves `frame`
        // blank for the next decode. The fields above must be read before this.
        av_frame_move_ref(entry->frame, frame);
        m_context.pictures.push();
        // One waiting picture right after the push means none was waiting before it, so the event
        // is not raised for each picture of a filled ring.
        if (m_context.pictures.remaining() == 1)
            m_context.events.on_picture_waiting();
    }
    av_frame_free(&frame);
}

void video_output::shift_frame_timer()
{
    // Moves the schedule forward by the time since the video clock was last updated, so call it
    // before the clock is updated again.
    m_frameTimer += media_now() - m_context.videoClock.last_updated();
}

double video_output::picture_duration(const frame_entry &picture, const frame_entry &next) const
{
    // Times from before and after a seek cannot be subtracted, so the new picture is due at once.
    if (picture.serial != next.serial)
        return 0;
    const double duration = next.pts - picture.pts;
    // A missing, backward or overly long gap falls back to the duration from the frame rate.
    if (std::isnan(duration) || duration <= 0 || duration > m_context.maxFrameDuration)
        return picture.duration;
    return duration;
}

// How long the last picture stays, corrected towards the master clock.
double video_output::target_delay(double delay) const
{
    // Positive when the picture runs ahead. With a delay of 0.04 s the threshold is 0.04: a gap of
    // -0.06 cuts the wait to 0, and +0.05 doubles it to 0.08. With a delay of 0.5 s the threshold
    // is 0.15, and a gap of -0.2 leaves 0.3.
    const double diff = m_context.videoClock.get() - m_context.master_clock();
    const double threshold = std::max(kSyncThresholdMin, std::min(kSyncThresholdMax, delay));
    if (std::isnan(diff) || std::fabs(diff) >= m_context.maxFrameDuration)
        return delay;
    if (diff <= -threshold)
        return std::max(0.0, delay + diff);
    if (diff >= threshold)
        return 2 * delay;
    return delay;
}

void video_output::adjust_external_clock_speed()
{
    // Under 3 packets the clock slows so the queue can refill, over 10 it speeds up to drain it,
    // and from 3 to 10 it steps back towards normal speed.
    const int queued = m_context.videoPackets.count();
    const double speed = m_context.externalClock.speed();
    if (queued < kFewQueuedPackets) {
        m_context.externalClock.set_speed(std::max(kExternalSpeedMin, speed - kExternalSpeedStep));
    } else if (queued > kManyQueuedPackets) {
        m_context.externalClock.set_speed(std::min(kExternalSpeedMax, speed + kExternalSpeedStep));
    } else if (speed != 1.0) {
        const double towardsOne = speed < 1.0 ? kExternalSpeedStep : -kExternalSpeedStep;
        const double stepped = speed + towardsOne;
        // Repeated steps of 0.001 may miss 1.0 by a rounding error, so a result within half a step
        // is set to exactly 1.0; otherwise the test above would keep adjusting.
        m_context.externalClock.set_speed(std::fabs(stepped - 1.0) < kExternalSpeedStep / 2 ? 1.0 : stepped);
    }
}

void video_output::refresh(double &remainingSeconds)
{
    if (!m_context.paused && !m_context.has_audio() && m_context.realtime)
        adjust_external_clock_speed();
    if (m_context.has_video()) {
        // Each retry has removed a picture from the ring, so the loop ends at a picture to keep or
        // at an empty ring.
        while (show_due_picture(remainingSeconds) == next_step::retry) {
        }
    }
    // The flag is set when a new picture becomes due and is cleared below even if nothing could be
    // drawn.
    if (m_context.forceRefresh && m_context.has_video() && m_context.pictures.has_shown())
        display();
    m_context.forceRefresh = false;
}

// One pass over the picture ring: drops stale or late pictures (retry) or advances to the
// picture that is due, if any.
video_output::next_step video_output::show_due_picture(double &remainingSeconds)
{
    frame_ring &pictures = m_context.pictures;
    // An empty ring means either the end of the input or a decoder that is still working;
    // drained() tells them apart.
    if (pictures.remaining() == 0) {
        if (m_context.drained())
            m_context.report_end();
        return next_step::display;
    }
    // Both refer to entries inside the ring, so neither is used after next().
    frame_entry &last = pictures.peek_last();
    frame_entry &picture = pictures.peek();
    if (picture.serial != m_context.videoPackets.serial()) {
        pictures.next();
        return next_step::retry;
    }
    // The first picture after a seek starts a new schedule from now.
    if (last.serial != picture.serial)
        m_frameTimer = media_now();
    if (m_context.paused)
        return next_step::display;

    const double delay = target_delay(picture_duration(last, picture));
    const double now = media_now();
    if (now < m_frameTimer + delay) {
        // Only ever lowers the caller's wait, so that it wakes in time for this picture.
        remainingSeconds = std::min(m_frameTimer + delay - now, remainingSeconds);
        return next_step::display;
    }
    // Advancing by the delay rather than to `now` keeps small wake-up delays from adding up. A
    // timer more than 0.15 s behind restarts instead of rushing through pictures to catch up.
    m_frameTimer += delay;
    if (delay > 0 && now - m_frameTimer > kFrameTimerResetSeconds)
        m_frameTimer = now;
    {
        std::lock_guard<std::mutex> lock(pictures.mutex());
        if (!std::isnan(picture.pts)) {
            m_context.videoClock.set(picture.pts, picture.serial);
            m_context.externalClock.follow(m_context.videoClock);
        }
    }
    if (pictures.remaining() > 1) {
        const frame_entry &next = pictures.peek_next();
        // The picture's own time is already over and another waits, so it is skipped. Stepping is
        // exempt because it must show every picture.
        if (!m_context.stepping && now > m_frameTimer + picture_duration(picture, next)) {
            ++m_lateDrops;
            pictures.next();
            return next_step::retry;
        }
    }
    // Runs after the video clock is set, since subtitles expire by that clock.
    m_context.subtitle.drop_expired();
    pictures.next();
    m_context.forceRefresh = true;
    // A step shows one picture and then pauses again.
    if (m_context.stepping && !m_context.paused)
        m_context.toggle_pause();
    return next_step::display;
}

void video_output::display()
{
    const AVFrame &frame = *m_context.pictures.peek_last().frame;
    unsigned char *rgb = m_converter.convert(frame);
    if (!rgb || frame.pts == AV_NOPTS_VALUE || frame.pts < 0)
        return;
    // Whole seconds from the stream's start: with a time base of 1/90000, start 90000 and
    // timestamp 315000 give 2.5, reported as 2.
    const auto second = std::int64_t(double(frame.pts - m_startTime) * av_q2d(m_timeBase));
    m_context.events.on_frame(rgb, frame.width, frame.height, second);
    if (!m_context.has_audio())
        m_context.events.on_progress(int(second));
}
