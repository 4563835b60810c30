#pragma once

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
struct SwrContext;
}

#include <SDL_audio.h>

#include <atomic>
#include <cstdint>

class play_context;

// A sample layout as the device or a decoded block has it.
struct audio_format
{
    audio_format() = default;
    audio_format(const audio_format &other);
    audio_format &operator=(const audio_format &other);
    ~audio_format();

    int rate = 0;
    AVChannelLayout layout{};
    AVSampleFormat sampleFormat = AV_SAMPLE_FMT_S16;
    int frameBytes = 0;     // one sample of every channel
    int bytesPerSecond = 0;
};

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
    bool update_resampler(const AVFrame &frame, const AVChannelLayout &frameLayout);
    int convert(const AVFrame &frame, int &convertedSamples);
    std::int64_t half_buffer_us() const;

    play_context &m_context;
    SDL_AudioDeviceID m_device = 0;
    int m_deviceBufferBytes = 0;
    audio_format m_target;
    // The fields below belong to the device thread once the device runs.
    audio_format m_source;
    SwrContext *m_resampler = nullptr;
    std::uint8_t *m_convertBuffer = nullptr;
    unsigned m_convertCapacity = 0;
    const std::uint8_t *m_block = nullptr; // null plays silence
    int m_blockSize = 0;
    int m_readIndex = 0;
    double m_clockPts = 0;   // seconds after the block in hand; NAN when unknown
    int m_clockSerial = -1;
    std::int64_t m_lastCallbackUs = 0;
};
