/*
 * Holds what the threads of one playback share and controls its life, pausing, seeking and end.
 * open() builds the context and starts the reader; the destructor takes it down in a fixed order.
 * A seek is a single pending slot: request_seek() fills it and wakes the reader, which copies it
 * with take_seek() and frees it with finish_seek(). refresh() drives the pictures, and drained()
 * tells when the audio and video have been used up.
 */
#include "play_context.h"

#include "context_events.h"

#include <algorithm>

namespace {
// Seek targets are whole percent of the length, 0 to 99: 100 would be the end itself,
// where nothing is left to play. Other values count as the nearest of these.
constexpr int kLastSeekPercent = 99;
} // namespace

play_context::play_context(const std::string &path, const std::string &protocols, int audioDevice,
                           context_events &events)
    : events(events)
    , path(path)
    , protocols(protocols)
    , audioDevice(audioDevice)
{
}

std::unique_ptr<play_context> play_context::open(const std::string &path, const std::string &protocols,
                                                 int audioDevice, context_events &events)
{
    std::unique_ptr<play_context> context(new (std::nothrow) play_context(path, protocols, audioDevice, events));
    if (!context || !context->pictures.valid() || !context->subtitles.valid() || !context->samples.valid())
        return nullptr;
    // Started last, because its thread uses the rest of the context at once. On failure the
    // unique_ptr runs the destructor, where join() skips a thread that never started.
    if (!context->reader.start())
        return nullptr;
    return context;
}

play_context::~play_context()
{
    // The order matters: the abort flag breaks off blocking reads and the devices call answers a
    // reader still waiting for them, so that join() can return. Only then may the streams and the
    // input be closed.
    abortRequest = true;
    devices.open(false);
    reader.join();
    close_streams();
    reader.close_input();
}

// Player thread, with the reader joined: no thread but ours touches the decoders now.
void play_context::close_streams()
{
    // Tested by pointer and not by stream index, since a decoder whose thread failed to start
    // exists while its index is still -1.
    if (audioDecoder)
        audioDecoder->stop(samples);
    audio.close();
    if (videoDecoder)
        videoDecoder->stop(pictures);
    if (subtitleDecoder)
        subtitleDecoder->stop(subtitles);
    audioStreamIndex = -1;
    videoStreamIndex = -1;
    subtitleStreamIndex = -1;
    audioDecoder.reset();
    videoDecoder.reset();
    subtitleDecoder.reset();
}

void play_context::refresh(double &remainingSeconds)
{
    // A seek while paused shows one picture of the new position and pauses again. With
    // no pictures there is nothing to show, and a step would never pause again.
    if (stepRequest.exchange(false) && paused && has_video()) {
        toggle_pause();
        stepping = true;
    }
    video.refresh(remainingSeconds);
}

void play_context::toggle_pause()
{
    if (paused) {
        video.shift_frame_timer();
        // The pause flag decides what restamp() keeps. For a clock set to 20 at time 100 and
        // resumed at 130, a paused clock stays at 20, while one unpaused first counts the gap and
        // reads 50.
        if (readPauseResult != AVERROR(ENOSYS))
            videoClock.set_paused(false);
        videoClock.restamp();
    }
    // Restamped before its flag changes. Entering a pause this stores the position reached, which
    // a paused clock then returns; leaving one it restarts from there without counting the pause.
    externalClock.restamp();
    const bool nowPaused = !paused;
    paused = nowPaused;
    audioClock.set_paused(nowPaused);
    videoClock.set_paused(nowPaused);
    externalClock.set_paused(nowPaused);
}

bool play_context::request_seek(int percent)
{
    // Until publish_input() has run there is no length to take a percentage of.
    if (!inputReady)
        return false;
    percent = std::clamp(percent, 0, kLastSeekPercent);
    {
        std::lock_guard<std::mutex> lock(m_seekMutex);
        if (m_seek.pending)
            return false;
        const std::int64_t duration = durationUs;
        if (!seekByBytes && duration > 0) {
            // In microseconds: 25 percent of 80 seconds is 25 * 80000000 / 100 = 20000000, and a
            // start time of 1400000 moves the target to 21400000.
            m_seek.target = percent * duration / 100;
            if (startTimeUs != AV_NOPTS_VALUE)
                m_seek.target += startTimeUs;
            m_seek.byBytes = false;
        } else {
            // An unknown size is negative and counts as 0, which seeks to the start. 50 percent of
            // 4000 bytes gives byte 2000.
            m_seek.target = std::int64_t(std::uint64_t(percent) * std::uint64_t(std::max<std::int64_t>(0, inputBytes)) / 100);
            m_seek.byBytes = true;
        }
        m_seek.offset = 0;
        m_seek.pending = true;
    }
    // The reader may be waiting on full FIFOs or at the end of the input; this lets it pick the
    // request up at once.
    reader.wake();
    return true;
}

play_context::seek_request play_context::take_seek() const
{
    std::lock_guard<std::mutex> lock(m_seekMutex);
    return m_seek;
}

void play_context::finish_seek()
{
    std::lock_guard<std::mutex> lock(m_seekMutex);
    m_seek.pending = false;
}

double play_context::master_clock() const
{
    return has_audio() ? audioClock.get() : externalClock.get();
}

bool play_context::drained() const
{
    // With both indexes at -1 the tests below would hold, and a playback whose streams are not
    // open yet would count as drained.
    if (!has_audio() && !has_video())
        return false;
    const auto streamDone = [](int index, const std::unique_ptr<stream_decoder> &decoder,
                               const packet_fifo &packets, const frame_ring &frames) {
        // The index is tested first because a closed stream may have no decoder. Comparing serials
        // rejects an end reached before a seek: a decoder that finished under serial 2 is not done
        // once the marker has raised it to 3.
        return index < 0 || (decoder->finished() == packets.serial() && frames.remaining() == 0);
    };
    return streamDone(audioStreamIndex, audioDecoder, audioPackets, samples)
        && streamDone(videoStreamIndex, videoDecoder, videoPackets, pictures);
}

void play_context::report_end()
{
    // exchange() returns the old value, so of several callers only the first reports the end.
    if (!m_endReported.exchange(true))
        events.on_end();
}
