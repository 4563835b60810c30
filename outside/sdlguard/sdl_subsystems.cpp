#include "sdlguard/sdl_subsystems.h"

#include <SDL.h>

#include <algorithm>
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
    if (--g_counts[index] != 0)
        return;
    SDL_QuitSubSystem(kSubsystems[index]);
    // SDL keeps what its start-up made (hints, its own threads' state) until SDL_Quit.
    // Nothing reaches SDL but through here, so with no user left it can all go.
    if (std::all_of(g_counts.begin(), g_counts.end(), [](int users) { return users == 0; }))
        SDL_Quit();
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
    // SDL keeps a thread's own state (its last error text) until SDL_TLSCleanup, which
    // only threads that SDL started call by themselves; ours give it back here.
    SDL_TLSCleanup();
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
