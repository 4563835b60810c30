#pragma once

#include <cstdint>

// What a playback context reports to its player. Each call comes from one of the
// context's threads (named at the operation) and must return quickly; buffers are valid
// only during the call.
class context_events
{
public:
    // Player thread: a shown picture, packed RGB24 rows of width * 3 bytes.
    virtual void on_frame(unsigned char *rgb24, int width, int height, std::int64_t second) = 0;
    // Reading thread, once per input: whole seconds, negative when unknown.
    virtual void on_total(std::int64_t seconds) = 0;
    // Audio decoder thread (inputs with sound) or player thread (video only).
    virtual void on_progress(int second) = 0;
    // Player thread (inputs with video) or audio device thread (sound only); once.
    virtual void on_end() = 0;
    // Video decoder thread: a picture is waiting in a ring that was empty, so the player
    // need not wait for its next look to show it.
    virtual void on_picture_waiting() = 0;
    // Audio decoder thread.
    virtual void on_level(unsigned short level) = 0;
    // Audio device thread: signed 16-bit interleaved samples as the device plays them.
    virtual void on_samples(const unsigned char *pcm, int samples, int channels, int rate) = 0;

protected:
    ~context_events() = default;
};
