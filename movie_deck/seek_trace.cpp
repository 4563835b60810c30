/*
 * Holds the process-wide tracer in one atomic pointer, null until installed.
 */
#include "seek_trace.h"

#include <atomic>

namespace {
std::atomic<seek_trace *> g_tracer{nullptr};
} // namespace

void seek_trace::install(seek_trace *tracer)
{
    g_tracer.store(tracer);
}

seek_trace *seek_trace::installed()
{
    return g_tracer.load();
}
