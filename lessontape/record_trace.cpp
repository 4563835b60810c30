/*
 * Keeps the one process-wide tracer pointer in an atomic, so installing and reading it take no
 * lock.
 */
#include "record_trace.h"

#include <atomic>

namespace courseware {

namespace {
std::atomic<record_trace *> g_tracer{nullptr};
} // namespace

void record_trace::install(record_trace *tracer)
{
    g_tracer.store(tracer);
}

record_trace *record_trace::installed()
{
    return g_tracer.load();
}

} // namespace courseware
