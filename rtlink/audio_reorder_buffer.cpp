/*
 * Sorts frames by unwrapped position in a map and plays them from its lowest end. on_frame() fills
 * the start buffer first, then inserts and calls play_out(), which moves the reference that
 * unwrap() measures the next number from.
 */
#include "audio_reorder_buffer.h"

#include <algorithm>

void audio_reorder_buffer::on_frame(std::uint16_t sequence, const std::uint8_t *payload, std::size_t length)
{
    if (!payload && length > 0)
        return;
    const std::int64_t position = unwrap(sequence);
    if (m_isStarting) {
        if (m_frames.size() < start_frames) {
            insert(position, payload, length);
            return;
        }
        // Makes the lowest held frame the next one due; anything before it now counts as late.
        m_lastPlayed = m_frames.begin()->first - 1;
        m_reference = m_lastPlayed;
        m_isStarting = false;
    }
    if (position <= m_lastPlayed || !insert(position, payload, length))
        return;
    play_out();
}

// The position of a sequence number within half the number circle of the reference:
// a number up to 32767 after it lies after, anything else before.
std::int64_t audio_reorder_buffer::unwrap(std::uint16_t sequence)
{
    if (!m_hasReference) {
        m_reference = sequence;
        m_hasReference = true;
    }
    // With reference 65535, number 2 is 3 steps ahead and lands on 65538.
    const auto distance = static_cast<std::int16_t>(static_cast<std::uint16_t>(sequence - m_reference));
    return m_reference + distance;
}

// False when the position is taken already.
bool audio_reorder_buffer::insert(std::int64_t position, const std::uint8_t *payload, std::size_t length)
{
    if (m_frames.count(position))
        return false;
    std::shared_ptr<common_data_t> frame;
    if (length > 0) {
        frame = std::make_shared<common_data_t>();
        frame->data.reset(new unsigned char[length]);
        std::copy_n(payload, length, frame->data.get());
        frame->len = static_cast<std::uint32_t>(length);
    }
    m_frames.emplace(position, std::move(frame));
    return true;
}

void audio_reorder_buffer::play_out()
{
    while (!m_frames.empty()) {
        auto first = m_frames.begin();
        // If 7 was played last and 8 is missing, 9 to 12 wait; 13 makes five, so 8 is given up.
        if (first->first != m_lastPlayed + 1 && m_frames.size() < gap_frames)
            return;
        m_lastPlayed = first->first;
        m_reference = m_lastPlayed;
        std::shared_ptr<common_data_t> frame = std::move(first->second);
        m_frames.erase(first);
        // A null entry stands for an empty frame: it closes the gap but is not played.
        if (frame && m_play)
            m_play(std::move(frame));
    }
}
