#pragma once

// Where a picture leaves a stream on purpose, for tests that must tell these from losses
// on the way: a camera or the screen drops a picture that comes while its encoder's
// queue is full, and a decoder drops frames past its queue's bound and the ones after
// them up to the next key frame. Nothing is traced unless a test installs a tracer;
// process-wide, library-internal.
class picture_trace
{
public:
    virtual ~picture_trace() = default;
    // A camera's thread or the screen's put_frame caller: a picture of the stream of
    // `media_type` went before it was encoded.
    virtual void frame_dropped(int media_type) = 0;
    // A video receiver's or the decoding thread: a frame of `user_id`'s stream went
    // before it was decoded.
    virtual void frame_discarded(unsigned user_id) = 0;

    // Installs `tracer` (not owned; null removes it). Any thread.
    static void install(picture_trace *tracer);
    // The installed tracer, or null.
    static picture_trace *installed();
};
