/*
 * Reads the monotonic clock, which setting the wall clock does not move, and narrows the result to
 * 32 bits.
 */
#include "os/tick.h"

#include <ctime>

namespace os {

static std::uint64_t monotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000u
         + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
}

std::uint32_t tickMs()
{
    return static_cast<std::uint32_t>(monotonicMs());
}

std::uint32_t tickSeconds()
{
    return static_cast<std::uint32_t>(monotonicMs() / 1000u);
}

} // namespace os
