#pragma once

#include "command_queue.h"
#include "context_events.h"
#include "lthread.h"
#include "movie_deck.h"

#include <atomic>
#include <cstdint>
#include <string>

class play_context;

// The player behind movie_deck: takes the caller's commands on its player thread, which
// owns the playback context, paces its pictures and turns its events into _video_play
// calls.
class movie_deck_impl final : public movie_deck, public lthread, private context_events
{
public:
    movie_deck_impl(const char *path, _video_play *callbacks, int audioDevice);
    ~movie_deck_impl() override;

    void start() override;
    void pause(bool paused) override;
    void seek(int percent) override;
    void stop() override;

protected:
    void run() override;

private:
    void command_loop(play_context &context);
    void stop_thread();

    void on_frame(unsigned char *rgb24, int width, int height, std::int64_t second) override;
    void on_total(std::int64_t seconds) override;
    void on_progress(int second) override;
    void on_end() override;
    void on_level(unsigned short level) override;
    void on_samples(const unsigned char *pcm, int samples, int channels, int rate) override;

    _video_play *const m_callbacks;
    const int m_audioDevice;
    const std::string m_path;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_paused{false};       // as last requested through pause()
    std::atomic<int> m_lastProgress{0};
    std::atomic<int> m_total{0};
    command_queue m_commands;
};
