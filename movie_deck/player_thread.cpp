#include "player_thread.h"

#include "play_context.h"
#include "seek_trace.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include "sdlguard/sdl_subsystems.h"

#include <SDL.h>

#include <mutex>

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

// The player whose callback this thread is inside, if any.
thread_local const player_thread *t_callbackOf = nullptr;

} // namespace

player_thread::player_thread(const char *path, const char *protocols, _video_play *callbacks, int audioDevice)
    : m_callbacks(callbacks)
    , m_audioDevice(audioDevice)
    , m_path(path)
    , m_protocols(protocols ? protocols : "")
{
}

player_thread::~player_thread()
{
    stop_thread();
}

void player_thread::release()
{
    if (in_own_callback()) {
        m_quiet = true;
        m_released = true;
        m_commands.push({player_cmd::stop, 0});
        return;
    }
    delete this;
}

void player_thread::start()
{
    if (m_running.exchange(true))
        return;
    m_quiet = false;
    if (lthread::start() != 0)
        m_running = false;
}

void player_thread::pause(bool paused)
{
    if (m_paused.exchange(paused) == paused)
        return;
    m_commands.push({player_cmd::pause_toggle, 0});
}

void player_thread::seek(int percent)
{
    m_commands.push({player_cmd::seek, percent});
}

void player_thread::stop()
{
    if (in_own_callback()) {
        // Waiting here would wait for this very callback. The thread ends by itself,
        // as at the end of playback; the next stop() joins it.
        m_quiet = true;
        m_commands.push({player_cmd::stop, 0});
        return;
    }
    stop_thread();
}

void player_thread::stop_thread()
{
    if (!m_running.exchange(false))
        return;
    m_commands.push({player_cmd::stop, 0});
    quit();
    // A thread that ended by itself (end of playback, no device) left our stop unread;
    // it must not end the next start at once.
    m_commands.drop_stops();
}

void player_thread::run()
{
    av_log_set_flags(AV_LOG_SKIP_REPEATED);
    avformat_network_init();
    // The input opens and is probed while SDL starts.
    std::unique_ptr<play_context> context = play_context::open(m_path, m_protocols, m_audioDevice, *this);
    const bool sdlStarted = init_sdl_subsystems();
    if (context) {
        context->devices.open(sdlStarted);
        if (sdlStarted)
            command_loop(*context);
        context.reset(); // closes the sound device before SDL quits
    }
    avformat_network_deinit();
    if (sdlStarted)
        quit_sdl_subsystems();
    SDL_TLSCleanup(); // this thread's error text, which SDL frees only for its own threads
    // Released from a callback: every thread that could call back has ended with the
    // context, so nobody else touches the engine any more.
    if (m_released)
        delete this;
}

void player_thread::command_loop(play_context &context)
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
        case player_cmd::seek: {
            const bool accepted = context.request_seek(command.argument);
            if (seek_trace *trace = seek_trace::installed())
                trace->seek_taken(accepted);
            // The next position is reported even when it equals the old one.
            m_lastProgress = 0;
            break;
        }
        case player_cmd::stop:
            return;
        case player_cmd::refresh:
            remainingSeconds = 0; // look at the pictures at once
            break;
        default:
            break;
        }
    }
}

bool player_thread::in_own_callback() const
{
    return t_callbackOf == this;
}

template <typename F> void player_thread::call_back(F &&call)
{
    if (!m_callbacks || m_quiet)
        return;
    const player_thread *outer = t_callbackOf;
    t_callbackOf = this;
    call(*m_callbacks);
    t_callbackOf = outer;
}

void player_thread::on_frame(unsigned char *rgb24, int width, int height, std::int64_t)
{
    call_back([&](_video_play &callbacks) { callbacks.video_data(rgb24, width, height); });
}

void player_thread::on_total(std::int64_t seconds)
{
    m_total = int(std::uint32_t(seconds));
}

void player_thread::on_progress(int second)
{
    const int total = m_total;
    if (second < 0 || second > total || m_lastProgress.exchange(second) == second)
        return;
    call_back([&](_video_play &callbacks) { callbacks.play_progress(unsigned(second), unsigned(total)); });
}

void player_thread::on_end()
{
    const int total = m_total;
    if (total >= 0)
        call_back([&](_video_play &callbacks) { callbacks.play_progress(unsigned(total), unsigned(total)); });
    m_commands.push({player_cmd::stop, 0});
}

void player_thread::on_picture_waiting()
{
    m_commands.push({player_cmd::refresh, 0});
}

void player_thread::on_level(unsigned short level)
{
    call_back([&](_video_play &callbacks) { callbacks.voice_energy(level); });
}

void player_thread::on_samples(const unsigned char *pcm, int samples, int channels, int rate)
{
    call_back([&](_video_play &callbacks) { callbacks.voice_data(pcm, samples, channels, rate); });
}
