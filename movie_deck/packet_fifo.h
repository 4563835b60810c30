#pragma once

extern "C" {
#include <libavcodec/packet.h>
}

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

// Packets of one stream on their way from the reading thread to the stream's decoder.
// A flush marker marks a discontinuity (a seek): putting it raises the serial, and every
// consumer drops what was made under an older serial. Any thread.
class packet_fifo
{
public:
    packet_fifo() = default;
    ~packet_fifo();
    packet_fifo(const packet_fifo &) = delete;
    packet_fifo &operator=(const packet_fifo &) = delete;

    // Moves the packet's reference into the FIFO (the packet is left blank).
    // Returns 0, or -1 when the FIFO is aborted (the packet is then unreferenced).
    int put(AVPacket *packet);
    // An empty packet of the stream: drains the decoder at the end of the input.
    int put_empty(int streamIndex);
    int put_flush();

    // Blocks until an entry is there: 1 with the packet moved into `out` (blank for a
    // flush marker, then isFlush is set), -1 once the FIFO is aborted.
    int get(AVPacket *out, int &serial, bool &isFlush);

    // Frees every entry.
    void flush();
    void abort();
    // Clears the abort flag and puts a flush marker, for a decoder about to start.
    void start();

    bool aborted() const { return m_aborted; }
    int serial() const { return m_serial; }
    const std::atomic<int> *serial_source() const { return &m_serial; }
    int count() const;
    int bytes() const;
    std::int64_t duration() const;

private:
    struct entry
    {
        AVPacket *packet = nullptr; // null for the flush marker
        int serial = 0;
    };

    int put_entry(AVPacket *owned);

    mutable std::mutex m_entriesMutex;
    std::condition_variable m_entriesChanged;
    std::deque<entry> m_entries;      // guarded by m_entriesMutex
    int m_bytes = 0;                  // guarded by m_entriesMutex
    std::int64_t m_duration = 0;      // stream time base; guarded by m_entriesMutex
    std::atomic<bool> m_aborted{true}; // written under m_entriesMutex
    std::atomic<int> m_serial{0};      // written under m_entriesMutex
};
