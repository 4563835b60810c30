#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

class frame_ring;
class packet_fifo;

// Turns the packets of one stream into frames on a thread of its own. Packets made
// under an older FIFO serial (before a seek) are dropped here.
class stream_decoder
{
public:
    // Takes ownership of the opened codec context. `fifoRunsEmpty` wakes the reading
    // thread when the decoder has nothing left to decode.
    stream_decoder(AVCodecContext *codec, packet_fifo &packets, std::function<void()> fifoRunsEmpty);
    ~stream_decoder();
    stream_decoder(const stream_decoder &) = delete;
    stream_decoder &operator=(const stream_decoder &) = delete;

    // Decodes the next frame: 1 with a frame (or a subtitle in `subtitle` with gotSubtitle),
    // 0 when the decoder ran dry at the end of the stream, -1 once the FIFO is aborted.
    int decode(AVFrame *frame, AVSubtitle *subtitle = nullptr, bool *gotSubtitle = nullptr);

    // Starts `body` on the decoder thread. False when no thread could be made.
    bool start(std::function<void()> body);
    // Aborts the FIFO, wakes the ring's waiters, joins the thread and empties the FIFO.
    void stop(frame_ring &ring);

    void set_start_pts(std::int64_t pts, AVRational timeBase);
    AVCodecContext *codec() const { return m_codec; }
    // Serial of the packet being decoded.
    int serial() const { return m_packetSerial; }
    // The serial at which the decoder ran dry; 0 while it has more to give.
    int finished() const { return m_finished; }

private:
    int receive(AVFrame *frame);
    int next_packet();
    int feed(AVSubtitle *subtitle, bool *gotSubtitle);

    AVCodecContext *m_codec;
    packet_fifo &m_packets;
    std::function<void()> m_fifoRunsEmpty;
    AVPacket *m_packet;
    bool m_packetPending = false;
    std::atomic<int> m_packetSerial{-1};
    std::atomic<int> m_finished{0};
    std::int64_t m_startPts = AV_NOPTS_VALUE;
    AVRational m_startPtsTimeBase{0, 1};
    std::int64_t m_nextPts = AV_NOPTS_VALUE;
    AVRational m_nextPtsTimeBase{0, 1};
    std::thread m_thread;
};
