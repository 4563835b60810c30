#pragma once

#include "courseware.h"

#include "compress_data.h"
#include "picture_encode.h"
#include "record_window.h"
#include "tape_writer.h"

#include "lthread.h"
#include "vz8semaphore.h"

#include <atomic>

struct vz8sample_encoder;

namespace courseware {

// The recorder: the picture encoder and the microphone encoder fill the reorder
// window; the writer thread opens the microphone, waits until the window holds more
// than 20 records, then writes the earliest record for every one that arrives, and at
// the end writes the rest and the duration.
class courseware_record_impl : public courseware_record, public lthread, public compress_data
{
public:
    courseware_record_impl(int width, int height, int frame_rate, record_progress progress, void *user);
    ~courseware_record_impl() override;

    // Opens the file and the picture encoder and starts the writer; false on failure.
    bool open(const char *path);

    void put_picture(const unsigned char *argb, int width, int height, int flip) override;
    void put_video_packet(const unsigned char *data, unsigned length, unsigned timestamp, int frame_type) override;

    void add_record(std::uint8_t type, std::uint32_t timestamp, const unsigned char *bytes, unsigned length,
                    bool key);

protected:
    void run() override;

private:
    static void on_audio_packet(const unsigned char *data, unsigned length, unsigned timestamp, void *user);
    bool open_microphone();
    bool fill_window();
    void write_earliest(std::uint32_t &reported_seconds);
    void finish_file();
    void write(const media_record &record);

    picture_encode m_pictures;
    tape_writer m_file;
    record_progress m_progress;
    void *m_user;
    int m_width;
    int m_height;
    int m_frameRate;

    std::atomic<bool> m_running{false};
    vz8semaphore m_recordsAdded;   // one post per record taken, one more to end
    vz8semaphore m_microphoneTried; // posted once the writer has tried to open it
    bool m_writerStarted = false;
    record_window m_records;

    // Writer thread only.
    bool m_hasFirst = false;
    std::uint32_t m_firstTimestamp = 0;
    std::uint32_t m_lastWritten = 0;

    std::atomic<vz8sample_encoder *> m_microphone{nullptr};
};

} // namespace courseware
