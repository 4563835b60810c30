#include "movie_deck_impl.h"

#include "play_context.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include "sdlguard/sdl_subsystems.h"

#include <SDL.h>

#include <cstring>
#include <mutex>
#include <new>

namespace {

// Only what we start is ours to quit: the rest of the process may use SDL at the same
// time, and SDL counts each subsystem's users.
constexpr Uint32 kSdlSubsystems = SDL_INIT_TIMER | SDL_INIT_AUDIO;
// Players start on threads of their own, beside the link's sound: the shared guard
// lets them take turns with every other user of SDL in the process.
bool init_sdl_subsystems()
{
    return sdl_subsystems::start(kSdlSubsystems);
}

void quit_sdl_subsystems()
{
    sdl_subsystems::stop(kSdlSubsystems);
}

// The player thread looks for due pictures at least this often, in seconds.
constexpr double kRefreshPeriodSeconds = 0.01;

} // namespace

movie_deck::~movie_deck() = default;

movie_deck *movie_deck::create(const char *path, _video_play *callbacks, int audio_device)
{
    if (!path || std::strlen(path) > size_t(max_path_bytes))
        return nullptr;
    return new (std::nothrow) movie_deck_impl(path, callbacks, audio_device);
}

movie_deck_impl::movie_deck_impl(const char *path, _video_play *callbacks, int audioDevice)
    : m_callbacks(callbacks)
    , m_audioDevice(audioDevice)
    , m_path(path)
{
}

movie_deck_impl::~movie_deck_impl()
{
    stop_thread();
}

void movie_deck_impl::start()
{
    if (m_running.exchange(true))
        return;
    if (lthread::start() != 0)
        m_running = false;
}

void movie_deck_impl::pause(bool paused)
{
    if (m_paused.exchange(paused) == paused)
        return;
    m_commands.push({player_cmd::pause_toggle, 0});
}

void movie_deck_impl::seek(int percent)
{
    m_commands.push({player_cmd::seek, percent});
}

void movie_deck_impl::stop()
{
    stop_thread();
}

void movie_deck_impl::stop_thread()
{
    if (!m_running.exchange(false))
        return;
    m_commands.push({player_cmd::stop, 0});
    quit();
    // A thread that ended by itself (end of playback, no device) left our stop unread;
    // it must not end the next start at once.
    m_commands.drop_stops();
}

void movie_deck_impl::run()
{
    av_log_set_flags(AV_LOG_SKIP_REPEATED);
    avformat_network_init();
    if (!init_sdl_subsystems()) {
        avformat_network_deinit();
        SDL_TLSCleanup();
        return;
    }
    if (std::unique_ptr<play_context> context = play_context::open(m_path, m_audioDevice, *this))
        command_loop(*context);
    avformat_network_deinit();
    quit_sdl_subsystems();
    SDL_TLSCleanup(); // this thread's error text, which SDL frees only for its own threads
}

void movie_deck_impl::command_loop(play_context &context)
{
    double remainingSeconds = 0;
    for (;;) {
        player_cmd command;
        while (!m_commands.take(command, remainingSeconds)) {
            remainingSeconds = kRefreshPeriodSeconds;
            if (context.wants_refresh())
                context.refresh(remainingSeconds);
        }
        switch (command.code) {
        case player_cmd::pause_toggle:
            context.toggle_pause();
            context.stepping = false;
            break;
        case player_cmd::seek:
            context.request_seek(command.argument);
            // The next position is reported even when it equals the old one.
            m_lastProgress = 0;
            break;
        case player_cmd::stop:
            return;
        default:
            break;
        }
    }
}

void movie_deck_impl::on_frame(unsigned char *rgb24, int width, int height, std::int64_t)
{
    if (m_callbacks)
        m_callbacks->video_data(rgb24, width, height);
}

void movie_deck_impl::on_total(std::int64_t seconds)
{
    m_total = int(std::uint32_t(seconds));
}

void movie_deck_impl::on_progress(int second)
{
    const int total = m_total;
    if (second < 0 || second > total || m_lastProgress.exchange(second) == second)
        return;
    if (m_callbacks)
        m_callbacks->play_progress(unsigned(second), unsigned(total));
}

void movie_deck_impl::on_end()
{
    const int total = m_total;
    if (m_callbacks && total >= 0)
        m_callbacks->play_progress(unsigned(total), unsigned(total));
    m_commands.push({player_cmd::stop, 0});
}

void movie_deck_impl::on_level(unsigned short level)
{
    if (m_callbacks)
        m_callbacks->voice_energy(level);
}

void movie_deck_impl::on_samples(const unsigned char *pcm, int samples, int channels, int rate)
{
    if (m_callbacks)
        m_callbacks->voice_data(pcm, samples, channels, rate);
}
