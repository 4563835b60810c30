#pragma once

// The log of the real-time media library: one text file, a line per call, each led by
// the local date and time. Thread-safe. Never give it a password or ticket.
namespace wq {

// Opens (appends to) the log file at `path`; a second call switches to the new path.
// False when the file cannot be opened; wq::log then writes nothing.
bool log_init(const char *path);

// Writes one line made from a printf format and its values.
void log(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Closes the file; later calls of wq::log write nothing until the next log_init.
void log_close();

} // namespace wq
