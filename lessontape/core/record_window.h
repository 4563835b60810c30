#pragma once

#include "tape_format.h"
#include "vz8mutex.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace courseware {

struct media_record
{
    std::uint8_t type = 0;
    std::uint8_t sub = 0;
    std::uint32_t timestamp = 0;
    std::shared_ptr<std::uint8_t[]> payload;
    std::uint32_t length = 0;
};

// The recorder's reorder window: packets of both encoders wait here, ordered by
// capture time, until the writer takes the earliest. Packets come from the encoder
// threads, the writer takes them on its own; every operation is thread-safe.
class record_window
{
public:
    // Takes a copy of one packet, or drops it: everything that arrives or was
    // captured before the first key frame, so that the file starts with it, and
    // once records are taken, a packet that is not after the record taken last.
    // Returns whether it was taken.
    bool add(std::uint8_t type, std::uint32_t timestamp, const std::uint8_t *bytes, std::uint32_t length, bool key);

    std::size_t size();

    // The earliest record's timestamp; false when the window is empty.
    bool earliest_timestamp(std::uint32_t &timestamp);

    // Takes the earliest record out, to be written; later packets must come after
    // it. False when the window is empty.
    bool take_earliest(media_record &record);

    // Every record in order, leaving the window empty.
    std::vector<media_record> take_all();

private:
    bool accepts(std::uint32_t timestamp, bool key);
    void mark_taken(std::uint32_t timestamp);

    struct wrap_order
    {
        bool operator()(const media_record &a, const media_record &b) const
        {
            return ts_before(a.timestamp, b.timestamp);
        }
    };

    vz8mutex m_recordsMutex;
    std::multiset<media_record, wrap_order> m_records; // guarded by m_recordsMutex
    bool m_waitingForKey = true;                        // guarded by m_recordsMutex
    std::uint32_t m_firstKey = 0;                       // guarded by m_recordsMutex
    bool m_hasTaken = false;                            // guarded by m_recordsMutex
    std::uint32_t m_lastTaken = 0;                      // guarded by m_recordsMutex
};

} // namespace courseware
