/*
 * Passes packets between threads and stamps each entry with the serial in force when it was put,
 * which lets a consumer tell packets from before and after a seek apart. The put methods end in
 * put_entry(), which owns the packet from then on, and get() hands it out and reverses the
 * bookkeeping. A FIFO begins aborted and refuses entries until start() is called.
 */
#include "packet_fifo.h"

namespace {

// Bookkeeping counted per entry on top of the packet bytes, so that a flood of tiny
// packets still fills the reader's budget.
constexpr int kEntryOverheadBytes = int(sizeof(AVPacket)) + 16;

} // namespace

packet_fifo::~packet_fifo()
{
    flush();
}

int packet_fifo::put_entry(AVPacket *owned)
{
    {
        std::lock_guard<std::mutex> lock(m_entriesMutex);
        if (m_aborted) {
            av_packet_free(&owned);
            return -1;
        }
        // Raised before the entry is stored, so the marker already carries the new serial: after
        // serial 3, the marker and the packets behind it carry 4.
        if (!owned)
            ++m_serial;
        m_entries.push_back({owned, m_serial});
        if (owned) {
            // get() must subtract exactly the same amount, or the total that limits the reader
            // would drift.
            m_bytes += owned->size + kEntryOverheadBytes;
            m_duration += owned->duration;
        }
    }
    m_entriesChanged.notify_one();
    return 0;
}

int packet_fifo::put(AVPacket *packet)
{
    AVPacket *owned = av_packet_alloc();
    if (!owned) {
        // The packet is consumed on failure too, so the caller can reuse it without checking.
        av_packet_unref(packet);
        return -1;
    }
    av_packet_move_ref(owned, packet);
    return put_entry(owned);
}

int packet_fifo::put_empty(int streamIndex)
{
    AVPacket *owned = av_packet_alloc();
    if (!owned)
        return -1;
    owned->stream_index = streamIndex;
    return put_entry(owned);
}

int packet_fifo::put_flush()
{
    return put_entry(nullptr);
}

int packet_fifo::get(AVPacket *out, int &serial, bool &isFlush)
{
    std::unique_lock<std::mutex> lock(m_entriesMutex);
    m_entriesChanged.wait(lock, [this] { return m_aborted || !m_entries.empty(); });
    // An abort wins over waiting entries, which stay queued until flush() or the destructor frees
    // them.
    if (m_aborted)
        return -1;
    entry taken = m_entries.front();
    m_entries.pop_front();
    serial = taken.serial;
    isFlush = taken.packet == nullptr;
    if (taken.packet) {
        m_bytes -= taken.packet->size + kEntryOverheadBytes;
        m_duration -= taken.packet->duration;
        av_packet_move_ref(out, taken.packet);
        av_packet_free(&taken.packet);
    }
    return 1;
}

void packet_fifo::flush()
{
    std::lock_guard<std::mutex> lock(m_entriesMutex);
    for (entry &e : m_entries)
        av_packet_free(&e.packet);
    m_entries.clear();
    // The serial is left alone, so a seek has to follow up with put_flush().
    m_bytes = 0;
    m_duration = 0;
}

void packet_fifo::abort()
{
    {
        std::lock_guard<std::mutex> lock(m_entriesMutex);
        // Set under the mutex, or a consumer that has just tested the predicate and is about to
        // sleep could miss the notification.
        m_aborted = true;
    }
    m_entriesChanged.notify_all();
}

void packet_fifo::start()
{
    {
        std::lock_guard<std::mutex> lock(m_entriesMutex);
        m_aborted = false;
    }
    // Takes the mutex itself, so the block above has to end first.
    put_flush();
}

int packet_fifo::count() const
{
    std::lock_guard<std::mutex> lock(m_entriesMutex);
    return int(m_entries.size());
}

int packet_fifo::bytes() const
{
    std::lock_guard<std::mutex> lock(m_entriesMutex);
    return m_bytes;
}

std::int64_t packet_fifo::duration() const
{
    std::lock_guard<std::mutex> lock(m_entriesMutex);
    return m_duration;
}
