#pragma once

#include "audio_format.h"
#include "sample_converter.h"

#include <SDL_audio.h>

#include <atomic>
#include <cstdint>

class play_context;

// The sound side of a playback context: the output device chosen by index, the audio
// decoder thread filling the sample ring, and the device callback that converts blocks
// to 16-bit samples, keeps the audio clock (the master clock) and ends sound-only inputs.
class audio_output
{
public:
    explicit audio_output(play_context &context);
    ~audio_output();
    audio_output(const audio_output &) = delete;
    audio_output &operator=(const audio_output &) = delete;

    // Reading thread. Opens the device (paused) for the wanted layout and rate, falling
    // back to fewer channels and other rates. Returns the device buffer size in bytes,
    // or -1 when no device takes any of them.
    int open(const AVChannelLayout &wanted, int wantedRate);
    void resume_device();
    // Player thread, after the decoder is stopped: closes the device, frees the converter.
    void close();

    // Audio decoder thread body.
    void decode_loop();

private:
    static void device_callback(void *self, Uint8 *stream, int length);
    void fill(Uint8 *stream, int length);
    int prepare_block();
    bool wait_for_samples();
    std::int64_t half_buffer_us() const;

    play_context &m_context;
    SDL_AudioDeviceID m_device = 0;
    int m_deviceBufferBytes = 0;
    audio_format m_target;
    // The fields below belong to the device thread once the device runs.
    sample_converter m_converter;
    const std::uint8_t *m_block = nullptr; // null plays silence
    int m_blockSize = 0;
    int m_readIndex = 0;
    double m_clockPts = 0;   // seconds after the block in hand; NAN when unknown
    int m_clockSerial = -1;
    std::int64_t m_lastCallbackUs = 0;
};
