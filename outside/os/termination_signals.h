#pragma once

namespace os {

// Turns SIGTERM, SIGINT and SIGHUP into bytes on a pipe, so an event loop can end the
// program in order (windows closed, event loop returned) when the session ends or the
// user stops it from a terminal. Returns the pipe's read end (non-blocking); each signal
// that arrives makes one byte readable. Later calls return the same descriptor.
// Returns -1 when the pipe or a handler could not be set up.
int terminationSignalFd();

} // namespace os
