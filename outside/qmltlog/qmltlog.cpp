/*
 * Appends time-stamped lines to one shared log file under a mutex; while no file is open, a line
 * is formatted and dropped.
 */
#include "qmltlog.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace wq {
namespace {

std::mutex logMutex;
std::FILE *logFile = nullptr; // guarded by logMutex

} // namespace

bool log_init(const char *path)
{
    std::lock_guard<std::mutex> lock(logMutex);
    if (logFile) {
        std::fclose(logFile);
        logFile = nullptr;
    }
    if (!path)
        return false;
    logFile = std::fopen(path, "a");
    return logFile != nullptr;
}

void log(const char *format, ...)
{
    // Longer text is cut to 2047 characters plus the NUL.
    char line[2048];
    va_list values;
    va_start(values, format);
    std::vsnprintf(line, sizeof line, format, values);
    va_end(values);

    // Text and stamp are made before the lock is taken, so two threads' lines may land slightly
    // out of time order.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);

    std::lock_guard<std::mutex> lock(logMutex);
    if (!logFile)
        return;
    std::fprintf(logFile, "%s %s\n", stamp, line);
    // Flushing each line keeps it even if the process crashes later.
    std::fflush(logFile);
}

void log_close()
{
    std::lock_guard<std::mutex> lock(logMutex);
    if (logFile)
        std::fclose(logFile);
    logFile = nullptr;
}

} // namespace wq
