#pragma once

#include <cstdint>
#include <type_traits>

// Extends wrapping RTP counters (16-bit sequence numbers, 32-bit timestamps) onto one
// 64-bit line, each value placed within half the counter's range of the newest value
// seen. Ordered containers keyed by the result stay strictly ordered whatever arrives,
// where a wrap-around comparison of raw counters would not be once values lie more than
// half the range apart. Not thread-safe.
template <typename Counter>
class vz8unwrapper
{
    static_assert(std::is_unsigned<Counter>::value && sizeof(Counter) <= 4, "an RTP counter");
    using Signed = std::make_signed_t<Counter>;

public:
    // The value on the line; the first value seen lands on itself.
    std::int64_t unwrap(Counter value)
    {
        if (!m_hasNewest) {
            m_hasNewest = true;
            m_newest = value;
            return m_newest;
        }
        const std::int64_t placed = peek(value);
        if (placed > m_newest)
            m_newest = placed;
        return placed;
    }

    // Where a value would land, without moving the reference.
    std::int64_t peek(Counter value) const
    {
        if (!m_hasNewest)
            return value;
        const auto step = static_cast<Signed>(static_cast<Counter>(value - static_cast<Counter>(m_newest)));
        return m_newest + step;
    }

    bool has_newest() const { return m_hasNewest; }
    std::int64_t newest() const { return m_newest; }

private:
    bool m_hasNewest = false;
    std::int64_t m_newest = 0;
};
