/*
 * Keeps each time-out in its own process-wide atomic, so one thread can set a value while others
 * read it without a lock. Setters store what they are given, zero included, and a getter returns
 * the value held at that moment.
 */
#include "link_timing.h"

#include <atomic>

namespace link_timing {
namespace {
std::atomic<unsigned> heartbeat{5000};
std::atomic<unsigned> receive_timeout{3000};
std::atomic<unsigned> connect_timeout{3000};
std::atomic<unsigned> chunk_timeout{30000};
std::atomic<unsigned> camera_watchdog{5000};
} // namespace

unsigned heartbeat_ms() { return heartbeat; }
void set_heartbeat_ms(unsigned ms) { heartbeat = ms; }
unsigned receive_timeout_ms() { return receive_timeout; }
void set_receive_timeout_ms(unsigned ms) { receive_timeout = ms; }
unsigned connect_timeout_ms() { return connect_timeout; }
void set_connect_timeout_ms(unsigned ms) { connect_timeout = ms; }
unsigned chunk_timeout_ms() { return chunk_timeout; }
void set_chunk_timeout_ms(unsigned ms) { chunk_timeout = ms; }

unsigned camera_watchdog_ms() { return camera_watchdog; }
void set_camera_watchdog_ms(unsigned ms) { camera_watchdog = ms; }

} // namespace link_timing
