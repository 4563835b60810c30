#pragma once

#include "rgb_converter.h"

extern "C" {
#include <libavutil/rational.h>
}

#include <cstdint>

class play_context;
struct frame_entry;

// The picture side of a playback context: the video decoder thread filling the picture
// ring, and the refresh that the player thread runs to show each picture when the
// master clock reaches it.
class video_output
{
public:
    explicit video_output(play_context &context);

    // Reading thread, before the decoder starts: what the stream's timestamps mean.
    void set_stream(AVRational timeBase, AVRational frameRate, std::int64_t startTime);
    // Video decoder thread body.
    void decode_loop();

    // Player thread.
    void refresh(double &remainingSeconds);
    // Player thread, on resume: the time spent paused does not count as lateness.
    void shift_frame_timer();

private:
    enum class next_step { display, retry };

    next_step show_due_picture(double &remainingSeconds);
    double picture_duration(const frame_entry &picture, const frame_entry &next) const;
    double target_delay(double delay) const;
    void adjust_external_clock_speed();
    void display();
    bool drop_early(double pts) const;

    play_context &m_context;
    // Written before the decoder thread starts, read-only afterwards.
    AVRational m_timeBase{1, 1};
    AVRational m_frameRate{0, 1};
    std::int64_t m_startTime = 0;
    // Player thread only.
    double m_frameTimer = 0;
    std::int64_t m_earlyDrops = 0; // video decoder thread
    std::int64_t m_lateDrops = 0;
    rgb_converter m_converter;
};
