#pragma once

// Where a recording or a replay stands, for tests that must not guess how fast a
// machine opens a microphone or encodes a picture: the writer says when it has taken
// the microphone (from then on pictures are recorded), the picture encoder says when it
// is done with a picture, a stopping replay says when its reader has ended. Nothing is
// traced unless a test installs a tracer; process-wide, library-internal.
namespace courseware {

class record_trace
{
public:
    virtual ~record_trace() = default;
    // Writer thread: the microphone is open and pictures are taken from now on.
    virtual void microphone_taken() = 0;
    // Encoder thread: one picture has been encoded (or refused by the conversion).
    virtual void picture_encoded() = 0;
    // Caller's thread: a stopping replay's reader has ended; its decoders still run.
    virtual void replay_reader_ended() {}

    // Installs `tracer` (not owned; null removes it). Any thread.
    static void install(record_trace *tracer);
    // The installed tracer, or null.
    static record_trace *installed();
};

} // namespace courseware
