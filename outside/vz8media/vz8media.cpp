/*
 * Starts and stops SDL audio, and serves a millisecond clock read from a replaceable function or
 * the system tick.
 */
#include "vz8media.h"

#include "os/tick.h"
#include "sdlguard/sdl_subsystems.h"

extern "C" {
#include <libavutil/log.h>
}
#include <SDL2/SDL.h>

#include <atomic>

namespace {
std::atomic<std::uint32_t (*)()> captureTick{nullptr};
}

int vz8media_init()
{
    av_log_set_level(AV_LOG_ERROR);
    return sdl_subsystems::start(SDL_INIT_AUDIO) ? 0 : -1;
}

void vz8media_destroy()
{
    sdl_subsystems::stop(SDL_INIT_AUDIO);
}

std::uint32_t vz8media_tick()
{
    // Loaded once, so the pointer tested is the one called even if another thread replaces it.
    std::uint32_t (*tick)() = captureTick.load();
    return tick ? tick() : os::tickMs();
}

void vz8media_set_tick(std::uint32_t (*tick)())
{
    captureTick.store(tick);
}
