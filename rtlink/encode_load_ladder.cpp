#include "encode_load_ladder.h"

#include <algorithm>

namespace {

// The steps from the full format down, as fractions of its frame rate and of its width
// and height: the frame rate goes first, since a smaller picture loses detail that a
// lower frame rate keeps.
struct step_fractions
{
    int fps_num, fps_den;
    int size_num, size_den;
};
constexpr step_fractions steps[encode_load_ladder::step_count] = {
    {1, 1, 1, 1}, {2, 3, 1, 1}, {1, 2, 1, 1}, {1, 2, 3, 4}, {1, 2, 1, 2},
};

constexpr int smallest_side = 16;

int scaled_side(int side, int num, int den)
{
    return std::max(smallest_side, side * num / den / 2 * 2);
}

bool is_before(std::uint32_t a, std::uint32_t b)
{
    return static_cast<std::int32_t>(a - b) < 0;
}

} // namespace

encode_load_ladder::encode_load_ladder(format full) : m_full(full) {}

encode_load_ladder::format encode_load_ladder::format_at(format full, int step)
{
    const step_fractions &f = steps[std::clamp(step, 0, step_count - 1)];
    if (f.size_num == f.size_den && f.fps_num == f.fps_den)
        return full;
    return {scaled_side(full.width, f.size_num, f.size_den), scaled_side(full.height, f.size_num, f.size_den),
            std::max(1, full.fps * f.fps_num / f.fps_den)};
}

double encode_load_ladder::cost(int step) const
{
    const format f = format_at(m_full, step);
    return double(f.fps) * f.width * f.height;
}

// At the camera's own rate every picture is due, also those of a camera that catches up
// after a late one. Below it the next picture is due an interval after the last one was
// due, so that the rate holds over a camera's uneven spacing; a quarter interval early
// still counts as on time. After a gap of more than an interval the count starts again
// from the picture at hand.
bool encode_load_ladder::is_due(std::uint32_t capture_ms)
{
    if (m_step == 0)
        return true;
    const std::uint32_t interval_ms = 1000u / static_cast<std::uint32_t>(std::max(1, current().fps));
    if (m_hasDue && is_before(capture_ms + interval_ms / 4, m_dueMs))
        return false;
    if (!m_hasDue || is_before(m_dueMs + interval_ms, capture_ms))
        m_dueMs = capture_ms;
    m_dueMs += interval_ms;
    m_hasDue = true;
    return true;
}

bool encode_load_ladder::note_encoded(std::uint32_t capture_ms, std::uint32_t encode_us)
{
    if (m_isFreshEncoder) {
        // A new encoder's first picture is a key frame and costs more than the rest.
        m_isFreshEncoder = false;
        return false;
    }
    if (!m_hasWindow) {
        m_hasWindow = true;
        m_windowStartMs = capture_ms;
        m_windowEncodeUs = 0;
        m_windowPictures = 0;
    }
    m_windowEncodeUs += encode_us;
    ++m_windowPictures;
    if (is_before(capture_ms, m_windowStartMs + window_ms) || m_windowPictures < window_min_pictures)
        return false;
    const double interval_us = 1e6 / std::max(1, current().fps);
    const double share = double(m_windowEncodeUs) / m_windowPictures / interval_us;
    m_hasWindow = false;
    const int before = m_step;
    decide(share);
    return m_step != before;
}

void encode_load_ladder::decide(double share)
{
    if (m_windowsSinceClimb >= 0 && ++m_windowsSinceClimb > climb_trial_windows)
        m_windowsSinceClimb = -1; // the last climb held
    if (share >= overuse_share) {
        m_quietWindows = 0;
        if (m_step + 1 >= step_count)
            return;
        if (m_windowsSinceClimb >= 0)
            m_climbWindows = std::min(m_climbWindows * 2, max_climb_windows);
        m_windowsSinceClimb = -1;
        // Far beyond the interval, one step would not do: down to the first step whose
        // cost the share allows, or the last.
        int target = m_step + 1;
        while (target + 1 < step_count && share * cost(target) / cost(m_step) >= overuse_share)
            ++target;
        m_stepsDown += target - m_step;
        move_to(target);
        return;
    }
    if (m_step == 0 || share * cost(m_step - 1) / cost(m_step) > climb_share) {
        m_quietWindows = 0;
        return;
    }
    if (++m_quietWindows < m_climbWindows)
        return;
    ++m_stepsUp;
    move_to(m_step - 1);
    m_windowsSinceClimb = 0;
}

void encode_load_ladder::move_to(int step)
{
    m_step = step;
    m_quietWindows = 0;
    m_hasWindow = false;
    m_hasDue = false;
    m_isFreshEncoder = true;
}
