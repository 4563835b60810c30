/*
 * Turns sample positions into capture-clock milliseconds: captured() fits a line from position to
 * time, and stamp() reads times off it. Both share m_anchorUs, so a correction made when a window
 * closes shifts the stamps that follow. captured() has to run first, since it sets the origin that
 * stamps count from.
 */
#include "vz8sound_clock.h"

#include <algorithm>
#include <limits>

void vz8sound_clock::captured(std::int64_t endPosition, std::uint32_t now)
{
    if (!m_started) {
        // The first block places the sound: its last sample was captured just now.
        m_started = true;
        m_origin = now;
        m_lastNow = now;
        m_anchorUs = -microsecondsAt(endPosition);
        m_windowEnd = endPosition + m_sampleRate;
        m_windowLowestUs = std::numeric_limits<std::int64_t>::max();
        return;
    }
    // Differences of the wrapping clock, so a recording may cross its wrap.
    m_nowUs += static_cast<std::int64_t>(static_cast<std::int32_t>(now - m_lastNow)) * 1000;
    m_lastNow = now;
    m_windowLowestUs = std::min(m_windowLowestUs, m_nowUs - (m_anchorUs + microsecondsAt(endPosition)));
    if (endPosition < m_windowEnd)
        return;
    // The whole offset is taken, not just the excess: a lowest lateness of 12000 us moves the
    // anchor by 12000.
    if (m_windowLowestUs > toleranceUs || m_windowLowestUs < -toleranceUs)
        m_anchorUs += m_windowLowestUs;
    m_windowEnd = endPosition + m_sampleRate;
    m_windowLowestUs = std::numeric_limits<std::int64_t>::max();
}

std::uint32_t vz8sound_clock::stamp(std::int64_t position)
{
    std::int64_t us = m_anchorUs + microsecondsAt(position);
    // Rounds down below zero too: -1500 us gives -2 ms, where plain division would give -1.
    std::int64_t ms = us >= 0 ? us / 1000 : -((-us + 999) / 1000);
    auto stamp = static_cast<std::uint32_t>(m_origin + static_cast<std::uint32_t>(ms));
    if (m_hasStamp && static_cast<std::int32_t>(stamp - m_lastStamp) <= 0)
        stamp = m_lastStamp + 1;
    m_hasStamp = true;
    m_lastStamp = stamp;
    return stamp;
}

std::int64_t vz8sound_clock::microsecondsAt(std::int64_t position) const
{
    return m_sampleRate > 0 ? position * 1000000 / m_sampleRate : 0;
}
