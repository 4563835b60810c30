#include "record_window.h"

#include <algorithm>
#include <new>

namespace courseware {

bool record_window::add(std::uint8_t type, std::uint32_t timestamp, const std::uint8_t *bytes,
                        std::uint32_t length, bool key)
{
    if (!bytes && length > 0)
        return false;
    media_record record;
    record.payload.reset(new (std::nothrow) std::uint8_t[length ? length : 1]);
    if (!record.payload)
        return false;
    std::copy_n(bytes, length, record.payload.get());
    record.type = type;
    record.sub = key ? 1 : 0;
    record.timestamp = timestamp;
    record.length = length;
    // The check and the insert under one lock: the writer takes a record under it too,
    // so no packet can slip in behind one that is already on its way to the file.
    vz8mutex_lock lock(m_recordsMutex);
    if (!accepts(timestamp, key))
        return false;
    // A multiset puts an equal timestamp after those already present.
    m_records.insert(std::move(record));
    return true;
}

bool record_window::accepts(std::uint32_t timestamp, bool key)
{
    if (m_waitingForKey) {
        if (!key)
            return false;
        m_firstKey = timestamp;
        m_waitingForKey = false;
        return true;
    }
    return m_hasTaken ? ts_before(m_lastTaken, timestamp) : !ts_before(timestamp, m_firstKey);
}

std::size_t record_window::size()
{
    vz8mutex_lock lock(m_recordsMutex);
    return m_records.size();
}

bool record_window::earliest_timestamp(std::uint32_t &timestamp)
{
    vz8mutex_lock lock(m_recordsMutex);
    if (m_records.empty())
        return false;
    timestamp = m_records.begin()->timestamp;
    return true;
}

bool record_window::take_earliest(media_record &record)
{
    vz8mutex_lock lock(m_recordsMutex);
    if (m_records.empty())
        return false;
    auto earliest = m_records.begin();
    record = *earliest;
    m_records.erase(earliest);
    mark_taken(record.timestamp);
    return true;
}

std::vector<media_record> record_window::take_all()
{
    vz8mutex_lock lock(m_recordsMutex);
    std::vector<media_record> records(m_records.begin(), m_records.end());
    m_records.clear();
    if (!records.empty())
        mark_taken(records.back().timestamp);
    return records;
}

void record_window::mark_taken(std::uint32_t timestamp)
{
    m_lastTaken = timestamp;
    m_hasTaken = true;
}

} // namespace courseware
