/*
 * Brings sound and video packets from several threads into one file through a reorder window.
 * add_record stores a packet and posts m_recordsAdded; once the window has filled, the writer
 * thread takes one record out per post. The open microphone doubles as the gate for pictures. To
 * end, the destructor closes the microphone, clears m_running and posts, and a writer still at
 * work empties the window and stores the duration.
 */
#include "courseware_record_impl.h"

#include "create_failure.h"
#include "record_trace.h"
#include "vz8media.h"
#include "vz8sample_encode.h"


namespace courseware {

namespace {
// The writer starts once more than this many records wait, so that sound and video
// packets that reach us out of order still go into the file in capture order.
constexpr std::size_t reorder_window_records = 20;
// No real count of seconds equals it: a 32-bit millisecond difference over 1000 is at most
// 4294967.
constexpr unsigned microphone_failed = 0xFFFFFFFFu;
constexpr int microphone_bitrate = 96000;
constexpr int microphone_index = 0;
} // namespace

courseware_record_impl::courseware_record_impl(int width, int height, int frame_rate, record_progress progress,
                                               void *user)
    : m_pictures(width, height, frame_rate, this), m_progress(progress), m_user(user), m_width(width),
      m_height(height), m_frameRate(frame_rate)
{
}

bool courseware_record_impl::open(const char *path)
{
    // The encoder comes first, so a size it refuses leaves an existing file at this path
    // untouched.
    if (!m_pictures.open() || !m_file.open(path)) {
        m_pictures.stop();
        return false;
    }
    m_running = true;
    m_writerStarted = start() == 0;
    if (!m_writerStarted) {
        m_running = false;
        m_pictures.stop();
    }
    return m_writerStarted;
}

courseware_record_impl::~courseware_record_impl()
{
    if (m_writerStarted) {
        // The writer may still be opening the microphone: wait for that, so that a
        // microphone opened at this moment is closed too and calls us no more.
        m_microphoneTried.wait();
        vz8sample_encode_close(m_microphone.exchange(nullptr));
        m_running = false;
        // The writer may be asleep waiting for a record; this post lets it see the cleared flag.
        m_recordsAdded.post();
        quit();
    }
    // These two matter when the microphone failed or the writer never started, since finish_file
    // did not run then.
    m_file.close();
    m_pictures.stop();
}

void courseware_record_impl::put_picture(const unsigned char *argb, int width, int height, int flip)
{
    if (m_microphone.load())
        m_pictures.put(argb, width, height, flip, vz8media_tick());
}

void courseware_record_impl::put_video_packet(const unsigned char *data, unsigned length, unsigned timestamp,
                                              int frame_type)
{
    add_record(record_video, timestamp, data, length, frame_type == 1);
}

void courseware_record_impl::on_audio_packet(const unsigned char *data, unsigned length, unsigned timestamp,
                                             void *user)
{
    static_cast<courseware_record_impl *>(user)->add_record(record_audio, timestamp, data, length, false);
}

void courseware_record_impl::add_record(std::uint8_t type, std::uint32_t timestamp, const unsigned char *bytes,
                                        unsigned length, bool key)
{
    if (m_records.add(type, timestamp, bytes, length, key))
        m_recordsAdded.post();
}

void courseware_record_impl::run()
{
    bool opened = open_microphone();
    // Posted on failure too, because the destructor waits for it before it touches the microphone.
    m_microphoneTried.post();
    if (!opened) {
        if (m_progress)
            m_progress(microphone_failed, m_user);
        // No header has been written yet, so the file stays empty.
        return;
    }
    bool windowFull = fill_window();
    // Taken from the whole window, because the first record to arrive need not be the earliest
    // captured.
    m_hasFirst = m_records.earliest_timestamp(m_firstTimestamp);
    m_file.write_headers(m_frameRate, m_width, m_height);
    std::uint32_t reportedSeconds = 0;
    // Skipped when recording ends before the window fills; the headers are out by then and
    // finish_file writes the few records.
    while (windowFull && m_running) {
        m_recordsAdded.wait();
        if (!m_running)
            break;
        write_earliest(reportedSeconds);
    }
    finish_file();
}

bool courseware_record_impl::open_microphone()
{
    vz8sample_encoder *microphone = vz8sample_encode_open(audio_channels, microphone_bitrate,
                                                          static_cast<int>(audio_sample_rate),
                                                          &courseware_record_impl::on_audio_packet, microphone_index,
                                                          this, false);
    m_microphone = microphone;
    if (microphone)
        if (record_trace *tracer = record_trace::installed())
            tracer->microphone_taken();
    return microphone != nullptr;
}

bool courseware_record_impl::fill_window()
{
    while (m_running) {
        m_recordsAdded.wait();
        // With a limit of 20, the 21st record ends the wait; later each post adds one and
        // write_earliest removes one, so the window stays about that full.
        if (m_records.size() > reorder_window_records)
            return true;
    }
    return false;
}

void courseware_record_impl::write_earliest(std::uint32_t &reported_seconds)
{
    media_record record;
    if (!m_records.take_earliest(record))
        return;
    write(record);
    // With a first timestamp of 5000, a record at 7400 gives 2; second 0 is not reported, since
    // only a rise counts.
    std::uint32_t seconds = (record.timestamp - m_firstTimestamp) / 1000u;
    if (seconds > reported_seconds) {
        reported_seconds = seconds;
        if (m_progress)
            m_progress(seconds, m_user);
    }
}

void courseware_record_impl::write(const media_record &record)
{
    if (!m_hasFirst) {
        m_hasFirst = true;
        m_firstTimestamp = record.timestamp;
    }
    m_file.write_record(record);
    m_lastWritten = record.timestamp;
}

void courseware_record_impl::finish_file()
{
    for (const media_record &record : m_records.take_all())
        write(record);
    m_pictures.stop();
    std::uint32_t duration = m_hasFirst ? tape_duration(m_firstTimestamp, m_lastWritten) : 0;
    m_file.finish(duration);
}

courseware_record *courseware_record::create(const char *path, int width, int height, int frame_rate,
                                             record_progress progress, void *user)
{
    auto *recorder = new courseware_record_impl(width, height, frame_rate, progress, user);
    // A failed open leaves m_writerStarted false, so the delete does not wait for a writer.
    if (!recorder->open(path)) {
        delete recorder;
        report_create_failure();
        return nullptr;
    }
    return recorder;
}

courseware_record::~courseware_record() = default;

} // namespace courseware
