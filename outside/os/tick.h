#pragma once

#include <cstdint>

namespace os {

// Milliseconds since an arbitrary start (boot on Linux), wrapping at 2^32 like the
// system timer the wire formats were made for. Compare ticks in wrap order.
std::uint32_t tickMs();

// Whole seconds of the same clock, for coarse time-outs.
std::uint32_t tickSeconds();

} // namespace os
