#pragma once

// Time-outs of the link and its media, in milliseconds. Process-wide; the defaults are
// those of the product. Tests shorten them before they make a link.
namespace link_timing {

// Heartbeat period of a joined link (default 5000).
unsigned heartbeat_ms();
void set_heartbeat_ms(unsigned ms);

// One receive attempt of the signalling loop; three in a row without a message end the
// link (default 3000).
unsigned receive_timeout_ms();
void set_receive_timeout_ms(unsigned ms);

// How long a connect waits for the server's welcome (default 3000).
unsigned connect_timeout_ms();
void set_connect_timeout_ms(unsigned ms);

// An unfinished chunked in-room message is dropped after this long without a chunk
// (default 30000).
unsigned chunk_timeout_ms();
void set_chunk_timeout_ms(unsigned ms);

// A camera capture that gets no picture for this long reports the camera stopped and
// ends (default 5000).
unsigned camera_watchdog_ms();
void set_camera_watchdog_ms(unsigned ms);

} // namespace link_timing
