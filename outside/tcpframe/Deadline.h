#pragma once

#include <chrono>

namespace tcpframe {

// A point in steady time for waits that are restarted after a wake-up.
class Deadline
{
public:
    // A negative time means "no limit".
    explicit Deadline(int milliseconds)
        : m_isUnlimited(milliseconds < 0),
          m_end(std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds < 0 ? 0 : milliseconds))
    {
    }

    // Milliseconds left, 0 once passed, -1 without limit (as poll() takes it).
    int leftMs() const
    {
        if (m_isUnlimited)
            return -1;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            m_end - std::chrono::steady_clock::now()).count();
        return left > 0 ? static_cast<int>(left) : 0;
    }

private:
    bool m_isUnlimited;
    std::chrono::steady_clock::time_point m_end;
};

} // namespace tcpframe
