/*
 * Keeps the process-wide tracer pointer in an atomic, so installing and reading need no lock.
 */
#include "picture_trace.h"

#include <atomic>

namespace {
std::atomic<picture_trace *> g_tracer{nullptr};
} // namespace

void picture_trace::install(picture_trace *tracer)
{
    g_tracer.store(tracer);
}

picture_trace *picture_trace::installed()
{
    return g_tracer.load();
}
