/*
 * Passes decoded entries from a writer to a reader through a fixed circle of preallocated frames.
 * The writer fills the entry from peek_writable() and publishes it with push(); the reader uses
 * peek_readable() or peek() and finishes with next(). m_size also counts a shown entry that is
 * kept, so the writer cannot be given it. Both waits end on the FIFO's abort, and wake() makes
 * sleeping threads test for it.
 */
#include "frame_ring.h"

#include "packet_fifo.h"

#include <algorithm>

frame_ring::frame_ring(const packet_fifo &follows, int capacity, keep keepMode)
    : m_follows(follows)
    , m_capacity(std::min(capacity, kMaxCapacity))
    , m_keepLast(keepMode == keep::last)
{
    for (int i = 0; i < m_capacity; ++i)
        m_entries[i].frame = av_frame_alloc();
}

frame_ring::~frame_ring()
{
    for (int i = 0; i < m_capacity; ++i) {
        release(m_entries[i]);
        av_frame_free(&m_entries[i].frame);
    }
}

bool frame_ring::valid() const
{
    return std::all_of(m_entries.begin(), m_entries.begin() + m_capacity,
                       [](const frame_entry &e) { return e.frame != nullptr; });
}

void frame_ring::release(frame_entry &entry)
{
    av_frame_unref(entry.frame);
    avsubtitle_free(&entry.subtitle);
}

frame_entry *frame_ring::peek_writable()
{
    std::unique_lock<std::mutex> lock(m_indexesMutex);
    m_indexesChanged.wait(lock, [this] { return m_size < m_capacity || m_follows.aborted(); });
    if (m_follows.aborted())
        return nullptr;
    return &m_entries[m_writeIndex];
}

void frame_ring::push()
{
    {
        std::lock_guard<std::mutex> lock(m_indexesMutex);
        m_writeIndex = (m_writeIndex + 1) % m_capacity;
        ++m_size;
    }
    m_indexesChanged.notify_all();
}

frame_entry *frame_ring::peek_readable()
{
    std::unique_lock<std::mutex> lock(m_indexesMutex);
    m_indexesChanged.wait(lock, [this] {
        return m_size - m_readIndexShown > 0 || m_follows.aborted();
    });
    if (m_follows.aborted())
        return nullptr;
    // With capacity 3, m_readIndex 2 and a shown entry kept, this is entry (2 + 1) % 3 = 0.
    return &m_entries[(m_readIndex + m_readIndexShown) % m_capacity];
}

frame_entry &frame_ring::peek()
{
    return m_entries[(m_readIndex + m_readIndexShown) % m_capacity];
}

frame_entry &frame_ring::peek_next()
{
    return m_entries[(m_readIndex + m_readIndexShown + 1) % m_capacity];
}

frame_entry &frame_ring::peek_last()
{
    return m_entries[m_readIndex];
}

void frame_ring::next()
{
    // Later calls leave m_readIndexShown at 1: the old shown entry is freed and the one after it
    // takes its place.
    if (m_keepLast && !m_readIndexShown) {
        std::lock_guard<std::mutex> lock(m_indexesMutex);
        m_readIndexShown = 1;
        return;
    }
    // Needs no lock: the entry still counts in m_size, so the writer cannot get it yet.
    release(m_entries[m_readIndex]);
    {
        std::lock_guard<std::mutex> lock(m_indexesMutex);
        m_readIndex = (m_readIndex + 1) % m_capacity;
        --m_size;
    }
    m_indexesChanged.notify_all();
}

int frame_ring::remaining() const
{
    std::lock_guard<std::mutex> lock(m_indexesMutex);
    return m_size - m_readIndexShown;
}

bool frame_ring::has_shown() const
{
    std::lock_guard<std::mutex> lock(m_indexesMutex);
    return m_readIndexShown != 0;
}

// Passing through the mutex lets a waiter that tested its condition before the abort go to sleep
// first, so the notify reaches it.
void frame_ring::wake()
{
    { std::lock_guard<std::mutex> lock(m_indexesMutex); }
    m_indexesChanged.notify_all();
}
