#pragma once

#include "common_data.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

// Puts the room's sound frames back in sequence order and hands them on as soon as
// they are playable. The first start_frames distinct frames are held as a start
// buffer; after that a missing frame is waited for until gap_frames frames stand
// behind it, then skipped. Frames at or before the last one played, and second copies
// of a buffered frame (the redundant blocks repeat every frame twice), are dropped.
// Not thread-safe: the receiver's thread owns it.
class audio_reorder_buffer
{
public:
    // Takes one frame's payload, in sequence order; never an empty one.
    using play_fn = std::function<void(std::shared_ptr<common_data_t> frame)>;

    static constexpr std::size_t start_frames = 20;
    static constexpr std::size_t gap_frames = 5;

    explicit audio_reorder_buffer(play_fn play) : m_play(std::move(play)) {}

    // One frame with its 16-bit sequence number; `length` bytes are copied. An empty
    // frame takes its place in the sequence but reaches no one.
    void on_frame(std::uint16_t sequence, const std::uint8_t *payload, std::size_t length);

    std::size_t buffered() const { return m_frames.size(); }

private:
    std::int64_t unwrap(std::uint16_t sequence);
    bool insert(std::int64_t position, const std::uint8_t *payload, std::size_t length);
    void play_out();

    play_fn m_play;
    bool m_isStarting = true;
    bool m_hasReference = false;
    // Sequence numbers are unwrapped around this: the first frame's position while
    // starting, the last played position after. Wrap-safe and a true order, so that
    // numbers spread round the whole circle still sort consistently.
    std::int64_t m_reference = 0;
    std::int64_t m_lastPlayed = 0;
    std::map<std::int64_t, std::shared_ptr<common_data_t>> m_frames; // by unwrapped position
};
