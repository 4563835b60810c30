/*
 * Turns the player's callbacks into a record that a test can wait on and inspect. What a callback
 * measures is worked out before the lock is taken; change() then appends the entry and wakes the
 * waiting functions to test their condition again. snapshot() returns a copy, so callbacks can go
 * on while a test looks at it.
 */
#include "RecordingPlayback.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// A sample counts as loud above half of the 16-bit scale.
constexpr int kLoudSample = 16384;

} // namespace

std::unique_ptr<movie_deck> RecordingPlayback::makePlayer(const QString &path)
{
    return std::unique_ptr<movie_deck>(movie_deck::create(path.toUtf8().constData(), this, 0));
}

bool RecordingPlayback::playWhole(const QString &path, int lengthMs)
{
    auto player = makePlayer(path);
    if (!player)
        return false;
    player->start();
    // A 2000 ms clip gets 7000 ms here; the player is stopped whether or not the end came.
    const bool ended = waitForEnd(lengthMs + kEndSlackMs);
    player->stop();
    return ended;
}

bool RecordingPlayback::record::ended() const
{
    // The end is a last report with current equal to total, such as 2 of 2. The empty check comes
    // first because back() needs an element.
    return !progresses.empty() && progresses.back().current == progresses.back().total;
}

void RecordingPlayback::play_progress(unsigned current, unsigned total)
{
    change([&](record &r) { r.progresses.push_back({current, total}); });
}

void RecordingPlayback::video_data(unsigned char *rgb24, int width, int height)
{
    // Every byte is read: a buffer shorter than width * height * 3 shows up under ASan.
    std::uint64_t sum = 0;
    // Widened before multiplying, so a large picture does not overflow int.
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * 3;
    for (std::size_t i = 0; i < bytes; ++i)
        sum += rgb24[i];
    const int mean = bytes ? int(sum / bytes) : 0;
    const auto at = clock::now();
    change([&](record &r) { r.frames.push_back({width, height, mean, at}); });
}

void RecordingPlayback::voice_energy(unsigned short level)
{
    change([&](record &r) { r.levels.push_back(level); });
}

void RecordingPlayback::voice_data(const unsigned char *pcm, int count, int channels, int rate)
{
    const auto at = clock::now();
    int loudIndex = -1;
    int peak = 0;
    for (int i = 0; i < count * channels; ++i) {
        std::int16_t value;
        // Copied out because a byte pointer promises no alignment for 16-bit reads.
        std::memcpy(&value, pcm + 2 * i, 2);
        // As an int, -32768 has the magnitude 32768, which 16 bits could not hold.
        const int magnitude = std::abs(int(value));
        peak = std::max(peak, magnitude);
        // Channels are interleaved, so value 7 of a stereo block belongs to sample 3. Exactly
        // 16384 is not yet loud.
        if (loudIndex < 0 && magnitude > kLoudSample)
            loudIndex = i / channels;
    }
    change([&](record &r) { r.sounds.push_back({count, channels, rate, loudIndex, peak, at}); });
}

RecordingPlayback::record RecordingPlayback::snapshot() const
{
    std::lock_guard<std::mutex> lock(m_recordMutex);
    return m_record;
}

bool RecordingPlayback::waitFor(const std::function<bool(const record &)> &done, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_recordMutex);
    // `done` runs with the mutex held, so it must not call snapshot() or another function that
    // locks it.
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return done(m_record); });
}

bool RecordingPlayback::waitForEnd(int timeoutMs) const
{
    return waitFor([](const record &r) { return r.ended(); }, timeoutMs);
}

bool RecordingPlayback::waitForMoreFrames(int count, int timeoutMs) const
{
    // The target is fixed before waiting: with 10 frames now and a count of 3 it is 13. A clear()
    // during the wait does not lower it.
    const std::size_t target = snapshot().frames.size() + std::size_t(count);
    return waitFor([&](const record &r) { return r.frames.size() >= target; }, timeoutMs);
}

bool RecordingPlayback::waitForMoreSounds(int count, int timeoutMs) const
{
    const std::size_t target = snapshot().sounds.size() + std::size_t(count);
    return waitFor([&](const record &r) { return r.sounds.size() >= target; }, timeoutMs);
}

void RecordingPlayback::clear()
{
    change([](record &r) { r = record(); });
}
