#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

// What happens to one datagram on its way from the fake MCU to a member.
struct MediaFault
{
    bool isDropped = false;
    bool isDuplicated = false; // sent twice
    bool isReordered = false;  // held back until the next datagram to the same member went
    int delayMs = 0;
};

// The random faults applied to every forwarded datagram, decided by a hash of the seed
// and the datagram's identity, so that a run sees the same faults whatever the order in
// which streams interleave. Percentages 0..100.
struct MediaFaultRates
{
    double lossPercent = 0;
    double duplicatePercent = 0;
    double reorderPercent = 0;
    int delayMs = 0; // every datagram
    std::uint64_t seed = 1;
};

// One forwarded datagram as the fault log keeps it.
struct MediaForward
{
    std::uint32_t to = 0;
    std::uint32_t ssrc = 0;
    int payloadType = 0;
    std::uint16_t sequence = 0;
    std::uint32_t timestamp = 0;
    int redType = -1;       // the RED byte of a video datagram (media or FEC type), -1 for audio
    int occurrence = 0;     // earlier forwards of the same number to the same member (resends)
    MediaFault fault;
};

// The fault stage of the fake MCU's media path: decides each forwarded datagram's
// fault, schedules its copies and hands them out when due. Pure logic; the caller
// passes the time and sends. Not thread-safe.
class FakeMcuFaults
{
public:
    using Bytes = std::vector<std::uint8_t>;
    // Decides a datagram's fault instead of the random rates when it returns true.
    using Filter = std::function<bool(const MediaForward &datagram, MediaFault &fault)>;
    struct Due
    {
        std::uint32_t to;
        Bytes bytes;
    };

    // Longest hold of a reordered datagram when nothing follows it, milliseconds.
    static constexpr std::uint32_t reorderHoldMs = 20;
    // Forwards the log keeps at most; the oldest go first.
    static constexpr std::size_t logLimit = 200000;

    void setRates(const MediaFaultRates &rates) { m_rates = rates; }
    void setFilter(Filter filter) { m_filter = std::move(filter); }

    // Decides the fault of one RTP datagram to member `to` and schedules what is sent.
    void submit(std::uint32_t to, const Bytes &datagram, std::uint32_t nowMs);
    // The datagrams due by now, in sending order.
    std::vector<Due> takeDue(std::uint32_t nowMs);

    const std::deque<MediaForward> &log() const { return m_log; }

private:
    struct Scheduled
    {
        std::uint32_t dueMs;
        std::uint32_t to;
        Bytes bytes;
    };
    using StreamNumber = std::tuple<std::uint32_t, std::uint32_t, int, std::uint16_t>;

    MediaForward describe(std::uint32_t to, const Bytes &datagram);
    MediaFault randomFault(const MediaForward &datagram) const;
    bool chance(const MediaForward &datagram, std::uint64_t salt, double percent) const;
    void schedule(std::uint32_t dueMs, std::uint32_t to, const Bytes &bytes);
    void releaseHeld(std::uint32_t to, std::uint32_t dueMs);

    MediaFaultRates m_rates;
    Filter m_filter;
    std::vector<Scheduled> m_scheduled;      // in sending order
    std::map<std::uint32_t, Scheduled> m_held; // reordered datagram per member
    std::map<StreamNumber, int> m_occurrences;
    std::deque<MediaForward> m_log;
};
