#pragma once

// Where a seek goes between the player thread and the reader, for tests that must know
// which seek met a pending one: the player thread says when it has taken a seek command
// (accepted or lost), the reader says it is about to apply one and may be held there.
// Nothing is traced unless a test installs a tracer; process-wide, engine-internal.
class seek_trace
{
public:
    virtual ~seek_trace() = default;
    // Player thread: a seek command was taken; `accepted` false when it was lost.
    virtual void seek_taken(bool accepted) = 0;
    // Reader thread: a pending seek is about to be applied.
    virtual void applying_seek() = 0;

    // Installs `tracer` (not owned; null removes it). Any thread.
    static void install(seek_trace *tracer);
    // The installed tracer, or null.
    static seek_trace *installed();
};
