#pragma once

#include <string>

namespace os {

// Installs a handler for the fatal signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT)
// that writes one dump file "<dumpFolder><tick>.dmp" (tick: tickMs() at the crash) and
// then lets the signal take its default action, so the process still ends.
// dumpFolder must end in '/'; its last level is created at the crash when missing.
// Everything the handler needs is prepared here, because a signal handler may only
// use async-signal-safe calls: the dump holds the signal, the fault address, a
// backtrace and a copy of /proc/self/maps. No dump is written while a tracer (a
// debugger) is attached, nor when dumpFolder is empty or too long.
// Call once, from the main thread (it also gives that thread an alternate signal
// stack so a stack overflow can be recorded). Returns false when a handler could
// not be installed.
bool installCrashDumpHandler(const std::string &dumpFolder);

// True when another process traces this one (TracerPid in /proc/self/status).
// Async-signal-safe.
bool tracerAttached();

} // namespace os
