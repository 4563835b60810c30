#pragma once

#include "av_handles.h"
#include "vz8mutex.h"
#include "vz8pcm_source.h"
#include "vz8sound_clock.h"
#include "vz8sample_encode.h"

#include <SDL2/SDL.h>

#include <cstdint>
#include <deque>
#include <vector>

// One open microphone: the capture source delivers blocks, whole 20 ms frames are
// mixed with the added sound, encoded and handed to the callback on the capture thread.
struct vz8sample_encoder
{
public:
    vz8sample_encoder(vz8sample_callback callback, void *user) : m_callback(callback), m_user(user) {}
    ~vz8sample_encoder();

    bool open(int channels, int bitrate, int sampleRate, int deviceIndex, bool lowDelay);
    void addPcm(const short *samples, int sampleCount, int channels, int sampleRate);
    int setLoop(bool on);

private:
    bool openCodec(int channels, int bitrate, int sampleRate, bool lowDelay);
    void onCaptured(const short *samples, int frames);
    void encodeFrame(short *samples);
    void mixAdded(short *samples, std::size_t count);
    void loopBack(const short *samples, std::size_t count);

    vz8sample_callback m_callback;
    void *m_user;
    int m_channels = 0;
    int m_sampleRate = 0;
    std::unique_ptr<vz8pcm_source> m_source;

    // Capture thread only.
    vz8sound_clock m_clock{0};
    std::int64_t m_capturedFrames = 0; // per channel, since open
    codec_session m_codec;
    std::vector<short> m_captured;   // samples short of a whole frame
    std::int64_t m_nextPts = 0;      // in samples per channel

    vz8mutex m_addedMutex;
    std::deque<short> m_added;       // guarded by m_addedMutex
    swr_ptr m_resampler;       // guarded by m_addedMutex
    int m_resamplerRate = 0;         // guarded by m_addedMutex
    int m_resamplerChannels = 0;     // guarded by m_addedMutex

    vz8mutex m_loopMutex;
    SDL_AudioDeviceID m_loopDevice = 0; // guarded by m_loopMutex
};
