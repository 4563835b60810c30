/*
 * Plays a loaded voice file on a thread of its own. create() loads the packets, opens the sound
 * output and hands both to the player, whose thread wakes about every 10 ms, tops up the decoder's
 * queue and reports the position. The caller's methods change the state and the decoder under
 * m_mutex, which the thread also holds except while it calls the observer. The position comes from
 * the decoder's played count, measured from a base that restart_locked() sets.
 */
#include "voicenote.h"

#include "common_data.h"
#include "voice_file.h"
#include "vz8media.h"
#include "vz8sounddec.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using clock_type = std::chrono::steady_clock;

constexpr std::size_t packets_ahead = 25;                          // half a second queued
constexpr auto tick = std::chrono::milliseconds(10);
constexpr auto report_every = std::chrono::milliseconds(100);
// An output that takes no more sound for this long after the last packet has played all
// it will: a damaged packet yields no sound, so the count may never reach the length.
constexpr auto drained_after = std::chrono::milliseconds(1000);

// The player's thread feeds the sound decoder at the output's pace and tells the
// observer the position; every operation of the caller takes the same lock.
class voicenote_player : public libvoicenote_play
{
public:
    voicenote_player(notify_progress2ui *observer, std::vector<voice_file::packet> packets,
                     std::unique_ptr<vz8sounddec> sound)
        : m_observer(observer), m_sound(std::move(sound)),
          m_total(static_cast<unsigned>(packets.size()) * voice_file::packet_ms)
    {
        for (auto &packet : packets) {
            auto data = std::make_shared<common_data_t>();
            data->len = static_cast<std::uint32_t>(packet.size());
            data->data.reset(new unsigned char[packet.size()]);
            std::memcpy(data->data.get(), packet.data(), packet.size());
            m_packets.push_back(std::move(data));
        }
        // Started last, when the packets are in place, because run() uses the members at once.
        m_thread = std::thread(&voicenote_player::run, this);
    }

    ~voicenote_player() override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
        }
        // The thread must be joined before the decoder goes, since run() still uses it. join()
        // cannot work on the calling thread, so the observer must not delete the player from
        // progress().
        m_wake.notify_all();
        m_thread.join();
        m_sound.reset();
        vz8media_destroy();
    }

    void play() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_state == state::paused) {
            resume_locked();
        } else if (m_state == state::stopped) {
            restart_locked(0);
            // stop() leaves a paused output paused, so it is released here.
            m_sound->pause(false);
            m_state = state::playing;
        }
        m_wake.notify_all();
    }

    void pause(int mode) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (mode == 1 && m_state == state::playing) {
            m_sound->pause(true);
            m_state = state::paused;
        } else if (mode == 2 && m_state == state::paused) {
            resume_locked();
        }
        m_wake.notify_all();
    }

    void seek(unsigned ms) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The full length is allowed: a playing voice then has no packet left and ends on the next
        // round. After a seek while stopped, play() still begins at 0.
        restart_locked(std::min(ms, m_total));
    }

    void stop() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sound->clear();
        m_state = state::stopped;
    }

private:
    enum class state { stopped, playing, paused };

    void resume_locked()
    {
        m_sound->pause(false);
        m_state = state::playing;
        // Without this the time spent paused would count as silence in drained_locked() and could
        // end the voice early.
        m_last_sound = clock_type::now();
    }

    // Plays on from `ms`, whatever was queued before.
    void restart_locked(unsigned ms)
    {
        m_sound->clear();
        // Playing can begin only at a packet, so the time is rounded down: 1234 ms gives packet 61
        // and a start at 1220 ms.
        m_next = ms / voice_file::packet_ms;
        m_start_ms = static_cast<unsigned>(m_next) * voice_file::packet_ms;
        // Read after clear(), so that position_locked() counts only from this point on.
        m_played_base = m_sound->played_ms();
        m_last_played = m_played_base;
        m_last_sound = clock_type::now();
    }

    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        clock_type::time_point last_report;
        while (!m_quit) {
            // A wake-up for no reason does no harm, as the state is checked again below. The
            // timeout is what keeps the queue filled during play.
            m_wake.wait_for(lock, tick);
            if (m_quit || m_state != state::playing)
                continue;
            while (m_next < m_packets.size() && m_sound->pending() < static_cast<int>(packets_ahead))
                m_sound->decode(m_packets[m_next++]);
            const unsigned position = position_locked();
            // drained_locked() also notes when the count last moved, so it has to run in each
            // playing round that has not reached the length.
            const bool ended = position >= m_total || drained_locked();
            const auto now = clock_type::now();
            // The end report does not wait for the 100 ms interval.
            if (!ended && now - last_report < report_every)
                continue;
            last_report = now;
            // Set before the lock is released, so that a play() from inside the end report finds
            // the voice stopped and starts it again.
            if (ended)
                m_state = state::stopped;
            const unsigned current = ended ? m_total : std::min(position, m_total - 1);
            // The observer may call back into the player; it is told outside the lock.
            lock.unlock();
            m_observer->progress(current, m_total);
            lock.lock();
        }
    }

    // With a start at 1220, a base of 5000 and a count of 5300 the position is 1520 ms.
    unsigned position_locked() const { return m_start_ms + (m_sound->played_ms() - m_played_base); }

    // True once all packets are handed over, the queue is empty and the played count has stood
    // still for a second. A moving count restarts that second.
    bool drained_locked()
    {
        const unsigned played = m_sound->played_ms();
        if (played != m_last_played) {
            m_last_played = played;
            m_last_sound = clock_type::now();
            return false;
        }
        return m_next == m_packets.size() && m_sound->pending() == 0
            && clock_type::now() - m_last_sound >= drained_after;
    }

    notify_progress2ui *m_observer;
    std::unique_ptr<vz8sounddec> m_sound;
    std::vector<std::shared_ptr<common_data_t>> m_packets;
    const unsigned m_total;   // milliseconds

    std::mutex m_mutex;
    std::condition_variable m_wake;
    state m_state = state::stopped;
    std::size_t m_next = 0;          // next packet to hand to the decoder
    unsigned m_start_ms = 0;         // position of the packet the run began with
    unsigned m_played_base = 0;      // the decoder's count when the run began
    unsigned m_last_played = 0;
    clock_type::time_point m_last_sound;
    bool m_quit = false;
    std::thread m_thread;
};

} // namespace

libvoicenote_play *libvoicenote_play::create(notify_progress2ui *observer, const char *path, int device)
{
    std::vector<voice_file::packet> packets;
    // An empty packet list is refused here, which also keeps m_total - 1 in run() from wrapping
    // below zero.
    if (!observer || !voice_file::load(path, packets) || packets.empty())
        return nullptr;
    // From here on each way out needs one vz8media_destroy(): the failure branch calls it here,
    // and otherwise the player's destructor does.
    vz8media_init();
    std::unique_ptr<vz8sounddec> sound(vz8sounddec::create(device));
    if (!sound) {
        vz8media_destroy();
        return nullptr;
    }
    return new voicenote_player(observer, std::move(packets), std::move(sound));
}
