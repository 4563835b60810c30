#include "link_timing.h"

#include <atomic>

namespace link_timing {
namespace {
std::atomic<unsigned> heartbeat{5000};
std::atomic<unsigned> receiveTimeout{3000};
std::atomic<unsigned> connectTimeout{3000};
std::atomic<unsigned> chunkTimeout{30000};
} // namespace

unsigned heartbeat_ms() { return heartbeat; }
void set_heartbeat_ms(unsigned ms) { heartbeat = ms; }
unsigned receive_timeout_ms() { return receiveTimeout; }
void set_receive_timeout_ms(unsigned ms) { receiveTimeout = ms; }
unsigned connect_timeout_ms() { return connectTimeout; }
void set_connect_timeout_ms(unsigned ms) { connectTimeout = ms; }
unsigned chunk_timeout_ms() { return chunkTimeout; }
void set_chunk_timeout_ms(unsigned ms) { chunkTimeout = ms; }

} // namespace link_timing
