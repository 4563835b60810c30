#pragma once

#include "command_queue.h"
#include "context_events.h"
#include "lthread.h"
#include "movie_deck.h"

#include <atomic>
#include <cstdint>
#include <string>

class play_context;

// The player's engine behind movie_deck_impl: takes the caller's commands on its player
// thread, which owns the playback context, paces its pictures and turns its events into
// _video_play calls. Freed only through release().
class player_thread final : public lthread, private context_events
{
public:
    player_thread(const char *path, const char *protocols, _video_play *callbacks, int audioDevice);

    void start();
    void pause(bool paused);
    void seek(int percent);
    void stop();

    // The owner lets go: stops and frees the engine. From inside one of its own
    // callbacks it cannot wait for its threads: it calls back no more, and the player
    // thread frees the engine once it has closed the context.
    void release();

protected:
    void run() override;

private:
    ~player_thread() override;

    void command_loop(play_context &context);
    void stop_thread();
    bool in_own_callback() const;
    template <typename F> void call_back(F &&call);

    void on_frame(unsigned char *rgb24, int width, int height, std::int64_t second) override;
    void on_total(std::int64_t seconds) override;
    void on_progress(int second) override;
    void on_end() override;
    void on_picture_waiting() override;
    void on_level(unsigned short level) override;
    void on_samples(const unsigned char *pcm, int samples, int channels, int rate) override;

    _video_play *const m_callbacks;
    const int m_audioDevice;
    const std::string m_path;
    const std::string m_protocols;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_paused{false};       // as last requested through pause()
    std::atomic<int> m_lastProgress{0};
    std::atomic<int> m_total{0};
    // Set by a stop or a release from inside a callback: no further callback, the
    // player thread ends once that callback has returned.
    std::atomic<bool> m_quiet{false};
    std::atomic<bool> m_released{false};
    command_queue m_commands;
};
