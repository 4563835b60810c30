#pragma once

#include "vz8mutex.h"
#include "vz8sound_sink.h"
#include "vz8sounddec.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <atomic>
#include <deque>
#include <vector>

// The sound decoder: packets wait in a queue; the sink's pull decodes as many as it
// needs to fill the device buffer, so decoding keeps the pace of the device.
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
    void fill(short *out, std::size_t count);
    bool decodeNext();

    vz8mutex m_decodeMutex; // guards the decoding state below: the output thread and clear()
    AVCodecContext *m_context = nullptr;
    AVFrame *m_frame = nullptr;
    AVPacket *m_packet = nullptr;
    std::vector<short> m_decoded;  // interleaved stereo waiting for the device
    std::size_t m_decodedRead = 0;
    std::uint64_t m_playedFrames = 0;

    vz8mutex m_queueMutex;
    std::deque<std::shared_ptr<common_data_t>> m_queue; // guarded by m_queueMutex

    std::unique_ptr<vz8sound_sink> m_sink; // present once open
    std::atomic<unsigned> m_playedMs{0};
    std::atomic<int> m_volumePercent{100};
    std::atomic<bool> m_muted{false};
};
