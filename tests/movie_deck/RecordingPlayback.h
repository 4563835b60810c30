#pragma once

#include "movie_deck.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// A _video_play that records every call with the time it arrived, for assertions.
class RecordingPlayback : public _video_play
{
public:
    using clock = std::chrono::steady_clock;

    struct progress
    {
        unsigned current;
        unsigned total;
    };
    struct frame
    {
        int width;
        int height;
        int meanLevel; // mean of all bytes of the frame, 0-255
        clock::time_point at;
    };
    struct samples
    {
        int count;
        int channels;
        int rate;
        int loudIndex; // first sample (per channel) louder than half scale; -1 when none
        int peak;
        clock::time_point at;
    };
    struct record
    {
        std::vector<progress> progresses;
        std::vector<frame> frames;
        std::vector<unsigned short> levels;
        std::vector<samples> sounds;
        bool ended() const;
    };

    // Slack on top of a clip's length for a player to open and drain it, in ms.
    static constexpr int kEndSlackMs = 5000;

    // A player of `path` (on the default audio device) reporting to this recorder.
    std::unique_ptr<movie_deck> makePlayer(const QString &path);
    // Plays `path` from start to end and stops the player; false when no end came
    // within the clip's length plus the slack.
    bool playWhole(const QString &path, int lengthMs);

    void play_progress(unsigned current, unsigned total) override;
    void video_data(unsigned char *rgb24, int width, int height) override;
    void voice_energy(unsigned short level) override;
    void voice_data(const unsigned char *pcm, int samples, int channels, int rate) override;

    record snapshot() const;
    // Waits until `done` holds for the record, at most `timeoutMs`. True when it did.
    bool waitFor(const std::function<bool(const record &)> &done, int timeoutMs) const;
    bool waitForEnd(int timeoutMs) const;
    // Waits for `count` more frames (or sounds) than there are now.
    bool waitForMoreFrames(int count, int timeoutMs) const;
    bool waitForMoreSounds(int count, int timeoutMs) const;
    void clear();

private:
    template <typename F> void change(F &&f)
    {
        {
            std::lock_guard<std::mutex> lock(m_recordMutex);
            f(m_record);
        }
        m_changed.notify_all();
    }

    mutable std::mutex m_recordMutex;
    mutable std::condition_variable m_changed;
    record m_record; // guarded by m_recordMutex
};
