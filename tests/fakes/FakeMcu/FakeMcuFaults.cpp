/*
 * Decides what happens to each forwarded datagram and queues its copies until they are due.
 * submit() asks the filter first and falls back on the random draws, logs the result, then
 * schedules the datagram or parks it in m_held; takeDue() later hands out what is due. A parked
 * datagram leaves when another one to the same member gets through, or when its hold time runs
 * out.
 */
#include "FakeMcuFaults.h"

#include "byte_order.h"

#include <algorithm>

namespace {

constexpr std::size_t rtpHeaderBytes = 12;
constexpr int audioPayloadType = 2;
// Salts that keep the loss, duplicate and reorder draws of one datagram independent.
constexpr std::uint64_t lossSalt = 1, duplicateSalt = 2, reorderSalt = 3;

// Each step can be undone, so different inputs never give the same result.
std::uint64_t mix(std::uint64_t value)
{
    value += 0x9e3779b97f4a7c15ull;
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ull;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebull;
    return value ^ (value >> 31);
}

bool isDue(std::uint32_t dueMs, std::uint32_t nowMs)
{
    return static_cast<std::int32_t>(nowMs - dueMs) >= 0;
}

} // namespace

MediaForward FakeMcuFaults::describe(std::uint32_t to, const Bytes &datagram)
{
    MediaForward forward;
    forward.to = to;
    // Too short for an RTP header: the zero fields are logged and no occurrence is counted.
    if (datagram.size() < rtpHeaderBytes)
        return forward;
    forward.payloadType = datagram[1] & 0x7f;
    forward.sequence = byte_order::get_be16(datagram.data() + 2);
    forward.timestamp = byte_order::get_be32(datagram.data() + 4);
    forward.ssrc = byte_order::get_be32(datagram.data() + 8);
    if (forward.payloadType != audioPayloadType && datagram.size() > rtpHeaderBytes)
        forward.redType = datagram[rtpHeaderBytes] & 0x7f;
    // 0 the first time, then 1, so a resend gets its own draw instead of repeating the first one's
    // fate.
    forward.occurrence = m_occurrences[{to, forward.ssrc, forward.payloadType, forward.sequence}]++;
    return forward;
}

bool FakeMcuFaults::chance(const MediaForward &datagram, std::uint64_t salt, double percent) const
{
    if (percent <= 0)
        return false;
    std::uint64_t key = mix(m_rates.seed ^ salt);
    for (std::uint64_t part : {std::uint64_t(datagram.to), std::uint64_t(datagram.ssrc),
                               std::uint64_t(datagram.payloadType), std::uint64_t(datagram.sequence),
                               std::uint64_t(datagram.occurrence)})
        key = mix(key ^ part);
    // The top 53 bits fit a double exactly and give 0 up to just below 100, so 100 percent always
    // hits; a key of 2^63 draws 50.
    const double draw = static_cast<double>(key >> 11) / static_cast<double>(1ull << 53) * 100.0;
    return draw < percent;
}

MediaFault FakeMcuFaults::randomFault(const MediaForward &datagram) const
{
    MediaFault fault;
    fault.isDropped = chance(datagram, lossSalt, m_rates.lossPercent);
    fault.isDuplicated = chance(datagram, duplicateSalt, m_rates.duplicatePercent);
    fault.isReordered = chance(datagram, reorderSalt, m_rates.reorderPercent);
    fault.delayMs = m_rates.delayMs;
    return fault;
}

void FakeMcuFaults::submit(std::uint32_t to, const Bytes &datagram, std::uint32_t nowMs)
{
    MediaForward forward = describe(to, datagram);
    MediaFault fault;
    // Whatever a filter wrote is discarded when it returns false.
    if (!m_filter || !m_filter(forward, fault))
        fault = randomFault(forward);
    forward.fault = fault;
    // Logged before the drop, so lost datagrams appear too.
    m_log.push_back(forward);
    if (m_log.size() > logLimit)
        m_log.pop_front();
    if (fault.isDropped)
        return;
    const std::uint32_t dueMs = nowMs + static_cast<std::uint32_t>(std::max(0, fault.delayMs));
    // With both faults set, one copy goes on time and the other is held.
    if (fault.isDuplicated)
        schedule(dueMs, to, datagram);
    if (fault.isReordered) {
        // m_held has one place per member, so the earlier one must leave before it is overwritten.
        releaseHeld(to, dueMs);
        m_held[to] = {dueMs + reorderHoldMs, to, datagram};
        return;
    }
    schedule(dueMs, to, datagram);
    releaseHeld(to, dueMs);
}

void FakeMcuFaults::schedule(std::uint32_t dueMs, std::uint32_t to, const Bytes &bytes)
{
    m_scheduled.push_back({dueMs, to, bytes});
}

// A held datagram goes right after the one that overtook it.
void FakeMcuFaults::releaseHeld(std::uint32_t to, std::uint32_t dueMs)
{
    auto held = m_held.find(to);
    if (held == m_held.end())
        return;
    schedule(dueMs, to, held->second.bytes);
    m_held.erase(held);
}

std::vector<FakeMcuFaults::Due> FakeMcuFaults::takeDue(std::uint32_t nowMs)
{
    for (auto it = m_held.begin(); it != m_held.end();) {
        if (!isDue(it->second.dueMs, nowMs)) {
            ++it;
            continue;
        }
        // Due now, so the pass below hands it out in this same call, after what was scheduled
        // earlier.
        schedule(nowMs, it->first, it->second.bytes);
        it = m_held.erase(it);
    }
    std::vector<Due> due;
    std::vector<Scheduled> waiting;
    for (Scheduled &entry : m_scheduled) {
        if (isDue(entry.dueMs, nowMs))
            due.push_back({entry.to, std::move(entry.bytes)});
        else
            waiting.push_back(std::move(entry));
    }
    m_scheduled.swap(waiting);
    return due;
}
