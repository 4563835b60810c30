#pragma once

#include "vz8mutex.h"
#include "vz8sounddec.h"

#include <SDL2/SDL.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <atomic>
#include <deque>
#include <vector>

// The sound decoder: packets wait in a queue; SDL's audio callback decodes as many as
// it needs to fill the device buffer, so decoding keeps the pace of the device.
class opus_player : public vz8sounddec
{
public:
    ~opus_player() override;

    bool open(int deviceIndex);

    void clear() override;
    void decode(std::shared_ptr<common_data_t> packet) override;
    int pending() override;
    unsigned played_ms() override { return m_playedMs.load(); }
    void pause(bool paused) override;
    int set_volume(int percent) override;
    int set_mute(int muted) override;

private:
    static void onPlay(void *user, Uint8 *stream, int length);
    void fill(short *out, std::size_t count);
    bool decodeNext();

    // Audio thread only (and clear() while it holds the device lock).
    AVCodecContext *m_context = nullptr;
    AVFrame *m_frame = nullptr;
    AVPacket *m_packet = nullptr;
    std::vector<short> m_decoded;  // interleaved stereo waiting for the device
    std::size_t m_decodedRead = 0;
    std::uint64_t m_playedFrames = 0;

    vz8mutex m_queueMutex;
    std::deque<std::shared_ptr<common_data_t>> m_queue; // guarded by m_queueMutex

    SDL_AudioDeviceID m_device = 0;
    bool m_audioStarted = false;
    std::atomic<unsigned> m_playedMs{0};
    std::atomic<int> m_volumePercent{100};
    std::atomic<bool> m_muted{false};
};
