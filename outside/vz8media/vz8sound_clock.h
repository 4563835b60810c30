#pragma once

#include <cstdint>

// Keeps microphone sound on the capture clock that stamps the pictures. Counting
// samples alone drifts away from that clock: the device starts late, loses sound in
// a gap, and its crystal runs 100-200 ppm off the system's. A block of sound arrives
// right after its last sample was captured, so its arrival tells where the sound
// really is; a late wake-up only ever makes a block look later. The lowest lateness
// over a second of blocks is therefore the drift, and the clock moves the sound by it
// once it exceeds half a packet. No clock of its own: the caller passes the time.
class vz8sound_clock
{
public:
    explicit vz8sound_clock(int sampleRate) : m_sampleRate(sampleRate) {}

    // A captured block ends at sample `endPosition` (counted per channel from the
    // first) and arrived at `now` (ms on the capture clock).
    void captured(std::int64_t endPosition, std::uint32_t now);

    // The capture time, in ms on the capture clock, of the sample at `position`.
    // Stamps only grow: a correction backwards never puts a packet before the last.
    std::uint32_t stamp(std::int64_t position);

    // Largest distance from the arrival times that the clock lets stand, in us.
    static constexpr std::int64_t toleranceUs = 10000;

private:
    std::int64_t microsecondsAt(std::int64_t position) const;

    int m_sampleRate;
    bool m_started = false;
    std::uint32_t m_origin = 0;   // capture clock at the first block
    std::uint32_t m_lastNow = 0;
    std::int64_t m_nowUs = 0;     // capture clock since m_origin, unwrapped
    std::int64_t m_anchorUs = 0;  // where sample 0 lies, since m_origin
    std::int64_t m_windowEnd = 0; // sample position that closes the current window
    std::int64_t m_windowLowestUs = 0;
    bool m_hasStamp = false;
    std::uint32_t m_lastStamp = 0;
};
