#include "courseware_play_impl.h"

#include "create_failure.h"
#include "record_trace.h"
#include "vz8sounddec.h"

#include <algorithm>
#include <climits>

namespace courseware {

namespace {
// The reader keeps the video decoder at most this many records ahead, and looks
// again after this many ms while it is full.
constexpr std::size_t video_records_ahead = 3;
constexpr unsigned full_queue_poll_ms = 45;
// Sound waiting in the sound decoder at most, in packets (2 s of 20 ms packets).
constexpr int sound_pending_limit = 100;
// A seek starts one second before its target, at the key frame after that point.
constexpr int seek_lead_ms = 1000;
// After a seek the position counts from the file's start: 450 ms rounds the key
// frame's offset as the 500 ms of a start from the beginning does, less a margin
// so that its own second is reported again.
constexpr std::uint32_t seek_offset_rounding_ms = 450;
} // namespace

courseware_play_impl::courseware_play_impl(video_play *callback, int audio_device)
    : m_callback(callback), m_audioDevice(audio_device)
{
}

courseware_play_impl::~courseware_play_impl()
{
    stop();
    m_file.close();
}

bool courseware_play_impl::open(const char *path)
{
    return m_callback && m_file.open(path);
}

void courseware_play_impl::start()
{
    if (m_running || !m_file.rewind_to_records())
        return;
    // The stored target moves a second earlier at every start, so that the key frame
    // found lies before the target; the reader gets its own copy before it starts.
    m_startSeeks = m_seekTargetMs != 0;
    if (m_startSeeks)
        m_seekTargetMs -= seek_lead_ms;
    m_startTargetMs = m_seekTargetMs;
    m_video = std::make_unique<video_decode>(m_file.duration(), m_callback);
    m_sound.reset(vz8sounddec::create(m_audioDevice));
    m_running = true;
    if (lthread::start() != 0) {
        m_running = false;
        m_sound.reset();
        m_video.reset();
    }
}

void courseware_play_impl::pause(bool paused)
{
    vz8mutex_lock lock(m_pausedMutex);
    if (paused == m_paused)
        return;
    m_paused = paused;
    if (!paused)
        m_wake.post();
    if (m_sound)
        m_sound->pause(paused);
    if (m_video)
        m_video->set_paused(paused);
}

void courseware_play_impl::seek(int percentage)
{
    // A negative percentage is as meaningless as one above 100.
    if (percentage < 0 || percentage > 100 || m_file.duration() < 2)
        return;
    // The target is written only once the reader has ended, which reads it.
    stop();
    long long targetMs = static_cast<long long>(percentage) * m_file.duration() * 10;
    m_seekTargetMs = static_cast<int>(std::min<long long>(targetMs, INT_MAX));
    start();
}

void courseware_play_impl::stop()
{
    if (!m_running)
        return;
    m_running = false;
    {
        vz8mutex_lock lock(m_pausedMutex);
        m_paused = false;
    }
    m_wake.post();
    quit();
    if (record_trace *tracer = record_trace::installed())
        tracer->replay_reader_ended();
    // A callback may be inside pause() on the video thread, which uses both decoders
    // under the mutex: they leave the player under it, and end outside it, since ending
    // the video decoder waits for that thread.
    std::unique_ptr<vz8sounddec> sound;
    std::unique_ptr<video_decode> video;
    {
        vz8mutex_lock lock(m_pausedMutex);
        sound = std::move(m_sound);
        video = std::move(m_video);
    }
    sound.reset();
    video.reset();
}

void courseware_play_impl::run()
{
    if (m_startSeeks && !position_at_seek_target())
        return;
    while (m_running) {
        wait_while_paused();
        if (m_video->queued() > video_records_ahead) {
            m_wake.wait(full_queue_poll_ms);
            continue;
        }
        if (!m_running)
            break;
        record_header header;
        if (!read_audio_records(header) || !m_running)
            break;
        wait_while_paused();
        video_record record;
        record.payload = m_file.read_payload(header);
        if (!record.payload)
            break;
        record.length = header.length;
        record.timestamp = header.timestamp;
        m_video->push(std::move(record));
    }
}

bool courseware_play_impl::position_at_seek_target()
{
    std::uint32_t keyOffsetMs = 0;
    if (!m_file.seek_to_key_frame(m_startTargetMs, keyOffsetMs))
        return false;
    m_video->set_time_offset(keyOffsetMs + seek_offset_rounding_ms);
    return true;
}

// Hands sound records to the sound decoder up to the next video record, whose header
// is left in `video_header`. False at the end of the file.
bool courseware_play_impl::read_audio_records(record_header &video_header)
{
    record_header header;
    while (m_file.next_header(header)) {
        if (header.type != record_audio) {
            video_header = header;
            return true;
        }
        auto packet = std::make_shared<common_data_t>();
        packet->data = m_file.read_payload(header);
        if (!packet->data)
            return false;
        packet->len = header.length;
        if (m_sound && m_sound->pending() < sound_pending_limit)
            m_sound->decode(std::move(packet));
    }
    return false;
}

void courseware_play_impl::wait_while_paused()
{
    while (m_running && is_paused())
        m_wake.wait();
}

bool courseware_play_impl::is_paused()
{
    vz8mutex_lock lock(m_pausedMutex);
    return m_paused;
}

courseware_play *courseware_play::create(const char *path, video_play *callback, int audio_device)
{
    auto *player = new courseware_play_impl(callback, audio_device);
    if (!player->open(path)) {
        delete player;
        report_create_failure();
        return nullptr;
    }
    return player;
}

void courseware_play::delete_video_data(const unsigned char *buffer)
{
    delete[] buffer;
}

courseware_play::~courseware_play() = default;

} // namespace courseware
