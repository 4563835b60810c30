#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class packet_fifo;

// One decoded picture, sound block or subtitle with the times it is shown at.
struct frame_entry
{
    AVFrame *frame = nullptr;
    AVSubtitle subtitle{};
    int serial = 0;
    double pts = 0;      // seconds; NAN when missing
    double duration = 0; // seconds
    std::int64_t pos = -1;
    int width = 0;
    int height = 0;
    int format = -1;
    AVRational sampleAspect{0, 1};
};

// Fixed ring of decoded frames between a decoder thread (writer) and its consumer
// (reader). With keepLast the entry shown last stays readable until the next one is
// shown. Waits end when the followed packet FIFO is aborted.
class frame_ring
{
public:
    static constexpr int kMaxCapacity = 16;

    enum class keep { nothing, last };

    frame_ring(const packet_fifo &follows, int capacity, keep keepMode);
    ~frame_ring();
    frame_ring(const frame_ring &) = delete;
    frame_ring &operator=(const frame_ring &) = delete;

    // False when the frames could not be allocated.
    bool valid() const;

    // Writer: waits for a free entry; null once the FIFO is aborted.
    frame_entry *peek_writable();
    void push();

    // Reader: waits for an entry to read; null once the FIFO is aborted.
    frame_entry *peek_readable();
    frame_entry &peek();      // the next entry to show
    frame_entry &peek_next(); // the one after it
    frame_entry &peek_last(); // the entry shown last
    // Done with peek(): with keepLast the first call only marks it shown.
    void next();

    // Entries not shown yet.
    int remaining() const;
    bool has_shown() const;
    // Wakes waiters, for an abort.
    void wake();
    std::mutex &mutex() { return m_indexesMutex; }

private:
    void release(frame_entry &entry);

    const packet_fifo &m_follows;
    std::array<frame_entry, kMaxCapacity> m_entries;
    const int m_capacity;
    const bool m_keepLast;
    mutable std::mutex m_indexesMutex;
    std::condition_variable m_indexesChanged;
    // The indexes below are guarded by m_indexesMutex; each end also reads its own index.
    int m_readIndex = 0;
    int m_writeIndex = 0;
    int m_size = 0;
    int m_readIndexShown = 0;
};
