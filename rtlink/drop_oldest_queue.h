#pragma once

#include "vz8mutex.h"

#include <cstddef>
#include <deque>
#include <optional>

// A first-in first-out queue shared between threads that never holds more than its
// bound: a push into a full queue drops the oldest item first, so a flood or a stalled
// consumer costs old data, never memory; try_push() keeps what waits and refuses the
// new item instead.
template <typename T>
class drop_oldest_queue
{
public:
    explicit drop_oldest_queue(std::size_t bound) : m_bound(bound ? bound : 1) {}

    // Appends an item; true when the oldest one had to go to make room.
    bool push(T item)
    {
        vz8mutex_lock lock(m_itemsMutex);
        const bool is_full = m_items.size() >= m_bound;
        if (is_full) {
            m_items.pop_front();
            ++m_droppedCount;
        }
        m_items.push_back(std::move(item));
        return is_full;
    }

    // Appends an item only when there is room: the captures keep what waits and lose
    // the newest. True when the item was taken.
    bool try_push(T item)
    {
        vz8mutex_lock lock(m_itemsMutex);
        if (m_items.size() >= m_bound) {
            ++m_droppedCount;
            return false;
        }
        m_items.push_back(std::move(item));
        return true;
    }

    std::optional<T> pop()
    {
        vz8mutex_lock lock(m_itemsMutex);
        if (m_items.empty())
            return std::nullopt;
        T item = std::move(m_items.front());
        m_items.pop_front();
        return item;
    }

    void clear()
    {
        vz8mutex_lock lock(m_itemsMutex);
        m_items.clear();
    }

    std::size_t size() const
    {
        vz8mutex_lock lock(m_itemsMutex);
        return m_items.size();
    }

    // Items dropped so far to keep the bound.
    std::size_t dropped_count() const
    {
        vz8mutex_lock lock(m_itemsMutex);
        return m_droppedCount;
    }

private:
    const std::size_t m_bound;
    mutable vz8mutex m_itemsMutex;
    std::deque<T> m_items;        // guarded by m_itemsMutex
    std::size_t m_droppedCount{0}; // guarded by m_itemsMutex
};
