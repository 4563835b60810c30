#include "sdlguard/sdl_subsystems.h"

#include <SDL.h>

#include <array>
#include <mutex>

namespace {

// The subsystems we count, one bit each; SDL_INIT_EVERYTHING's combined flags are
// split into these before counting.
constexpr std::array<std::uint32_t, 7> kSubsystems{
    SDL_INIT_TIMER,    SDL_INIT_AUDIO,          SDL_INIT_VIDEO,  SDL_INIT_JOYSTICK,
    SDL_INIT_HAPTIC,   SDL_INIT_GAMECONTROLLER, SDL_INIT_EVENTS,
};

std::mutex g_countsMutex;
std::array<int, kSubsystems.size()> g_counts{};

// Ends one subsystem's reference; the caller holds g_countsMutex.
void releaseOne(std::size_t index)
{
    if (g_counts[index] == 0)
        return;
    if (--g_counts[index] == 0)
        SDL_QuitSubSystem(kSubsystems[index]);
}

} // namespace

bool sdl_subsystems::start(std::uint32_t flags)
{
    std::lock_guard<std::mutex> lock(g_countsMutex);
    for (std::size_t i = 0; i < kSubsystems.size(); ++i) {
        if (!(flags & kSubsystems[i]))
            continue;
        if (g_counts[i] == 0 && SDL_InitSubSystem(kSubsystems[i]) != 0) {
            // All or nothing: give back what this call already took.
            for (std::size_t j = 0; j < i; ++j) {
                if (flags & kSubsystems[j])
                    releaseOne(j);
            }
            return false;
        }
        ++g_counts[i];
    }
    return true;
}

void sdl_subsystems::stop(std::uint32_t flags)
{
    std::lock_guard<std::mutex> lock(g_countsMutex);
    for (std::size_t i = 0; i < kSubsystems.size(); ++i) {
        if (flags & kSubsystems[i])
            releaseOne(i);
    }
}

int sdl_subsystems::users(std::uint32_t subsystem)
{
    std::lock_guard<std::mutex> lock(g_countsMutex);
    for (std::size_t i = 0; i < kSubsystems.size(); ++i) {
        if (subsystem == kSubsystems[i])
            return g_counts[i];
    }
    return 0;
}
