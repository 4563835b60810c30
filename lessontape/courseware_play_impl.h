#pragma once

#include "courseware.h"

#include "tape_reader.h"
#include "video_decode.h"

#include "lthread.h"
#include "vz8mutex.h"
#include "vz8semaphore.h"

#include <atomic>
#include <memory>

class vz8sounddec;

namespace courseware {

// The player: a reader thread reads the file, hands sound records straight to the
// sound decoder and keeps the video decoder a few records ahead; the video decoder
// paces the pictures. Start, pause, seek and stop come from the caller's thread.
class courseware_play_impl : public courseware_play, public lthread
{
public:
    courseware_play_impl(video_play *callback, int audio_device);
    ~courseware_play_impl() override;

    bool open(const char *path);

    void start() override;
    void pause(bool paused) override;
    void seek(int percentage) override;
    void stop() override;

protected:
    void run() override;

private:
    bool position_at_seek_target();
    bool read_audio_records(record_header &video_header);
    void wait_while_paused();
    bool is_paused();

    tape_reader m_file; // reader thread while running, caller's thread otherwise
    video_play *m_callback;
    // Present while running (the sound decoder may be null); set by start, taken out by
    // stop under m_pausedMutex, which pause() holds while it uses them.
    std::unique_ptr<vz8sounddec> m_sound;
    std::unique_ptr<video_decode> m_video;
    std::atomic<bool> m_running{false};
    int m_audioDevice;
    vz8mutex m_pausedMutex;
    bool m_paused = false; // guarded by m_pausedMutex
    vz8semaphore m_wake;   // resume and stop wake the reader
    int m_seekTargetMs = 0;  // caller's thread only
    // Written by start before the reader starts, read by the reader.
    bool m_startSeeks = false;
    int m_startTargetMs = 0;
};

} // namespace courseware
