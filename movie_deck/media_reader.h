#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

class play_context;

// The reading thread of a playback context: opens the input, opens its streams, and
// demultiplexes packets into the stream FIFOs, keeping them filled but bounded. Seeks
// happen here.
class media_reader
{
public:
    explicit media_reader(play_context &context);
    ~media_reader();
    media_reader(const media_reader &) = delete;
    media_reader &operator=(const media_reader &) = delete;

    // Player thread. False when the thread could not be made.
    bool start();
    // Player thread, with the context's abort request set: joins the thread.
    void join();
    // Player thread, after every stream is closed.
    void close_input();
    // Any thread: ends the reader's short wait (a seek, a FIFO running empty).
    void wake();

private:
    void run();
    bool open_input();
    void open_streams();
    int open_stream(int streamIndex);
    int open_audio_stream(AVCodecContext *codec, AVStream *stream);
    void publish_input();
    void read_loop();
    void follow_pause();
    // Each stream's index (-1 when closed) with its packet FIFO.
    std::array<std::pair<int, class packet_fifo *>, 3> stream_fifos() const;
    void apply_seek();
    void queue_attached_picture();
    bool buffers_full() const;
    bool stream_has_enough(int streamIndex, const class packet_fifo &packets) const;
    bool read_packet(AVPacket *packet);
    void route_packet(AVPacket *packet);
    void wait_a_moment();
    static int interrupt(void *self);

    play_context &m_context;
    AVFormatContext *m_input = nullptr; // reading thread until joined
    std::thread m_thread;
    std::mutex m_wakeMutex;
    std::condition_variable m_wakeup;
    bool m_woken = false; // guarded by m_wakeMutex
    // Reading thread only.
    bool m_lastPaused = false;
    bool m_endOfInput = false;
    bool m_attachmentsRequest = false;
    bool m_infiniteBuffer = false;
};
