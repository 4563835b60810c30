#pragma once

#include "audio_reorder_buffer.h"
#include "drop_oldest_queue.h"
#include "lthread.h"
#include "media_packet.h"
#include "vz8semaphore.h"

#include <atomic>
#include <cstddef>
#include <memory>

class vz8sounddec;

// The room audio receiver: takes every audio datagram of the room from the media
// receiver, splits it into its frame and the repeated earlier frames, puts them back
// in order on its own thread and plays them through a sound decoder on the chosen
// output device. The link owns it under its audio lock.
class audio_rtp_recv : public lthread
{
public:
    // Datagrams waiting for the thread at most (ten seconds of sound); a flood or a
    // stalled thread costs the oldest.
    static constexpr std::size_t queue_bound = 500;
    // The decoder controls the link forwards.
    enum control_operation
    {
        control_volume = 6, // percent 0..100
        control_mute = 7,   // 1 muted, 0 not
    };

    // Opens the decoder on output device `speaker_index`; without one (no such device)
    // the receiver drops what it is handed and runs no thread.
    explicit audio_rtp_recv(int speaker_index);
    ~audio_rtp_recv() override;

    int speaker_index() const { return m_speakerIndex; }
    bool is_playing() const { return m_decoder != nullptr; }
    // Frames handed to the decoder so far.
    unsigned played_frames() const { return m_playedFrames; }

    // The consumer the media receiver calls with each audio datagram on its own
    // thread; `user` is the receiver. The datagram is shared, not copied.
    static void on_packet(const media_packet_t &packet, void *user);

    // Forwards a control to the decoder and returns its answer; -1 without a decoder
    // or for another operation. Any thread.
    int decoder_control(int operation, int value);

protected:
    void run() override;

private:
    void push_packet(const media_packet_t &packet);
    void take_datagram(const media_packet_t &packet);

    const int m_speakerIndex;
    std::unique_ptr<vz8sounddec> m_decoder;
    std::atomic<bool> m_isRunning{false};
    std::atomic<unsigned> m_playedFrames{0};
    vz8semaphore m_work; // posted once per queued datagram and at destruction
    drop_oldest_queue<media_packet_t> m_queue{queue_bound};
    audio_reorder_buffer m_reorder; // receiver's thread only
};
