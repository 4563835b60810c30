#pragma once

#include <cstdint>

// How much of the processor a camera stream may ask of its encoder. After every encoded
// picture the capture tells how long the encoder took; against the interval that the
// stream's frame rate leaves between two pictures this is the encoder's share of the
// processor. A share near the whole interval means the encoder cannot keep up and
// pictures wait and age, so the stream steps down: first its frame rate, then its picture
// size. When the share would leave room even one step up, the stream climbs back, more
// slowly after a climb that did not hold. The network's rate ladder keeps the bit rate;
// this one only decides what the encoder is given.
//
// Pure: the caller passes capture times and encode times, so a table of them decides the
// steps; no clock, no lock. One thread (the capture's).
class encode_load_ladder
{
public:
    struct format
    {
        int width;
        int height;
        int fps;
        bool operator==(const format &other) const
        {
            return width == other.width && height == other.height && fps == other.fps;
        }
    };

    // The encoder's share of a frame interval (mean over a window) from which the stream
    // steps down: beyond it a busy moment of the machine already makes pictures wait.
    static constexpr double overuse_share = 0.85;
    // The share that one step up may reach at most, judged from the share now scaled by
    // what the upper step costs; the gap to overuse_share keeps the stream from swinging.
    static constexpr double climb_share = 0.65;
    // Capture time a window of encode times spans before it decides, ms.
    static constexpr std::uint32_t window_ms = 1000;
    // Encoded pictures a window needs to decide at all.
    static constexpr int window_min_pictures = 3;
    // Quiet windows in a row before the first climb; doubled after each climb that was
    // followed by a step down within climb_trial_windows, up to max_climb_windows.
    static constexpr int first_climb_windows = 2;
    static constexpr int climb_trial_windows = 4;
    static constexpr int max_climb_windows = 32;
    // Steps from the full format down: 0 is the full format.
    static constexpr int step_count = 5;

    explicit encode_load_ladder(format full);

    // The format of a step for a stream whose full format is `full`: even sizes, at
    // least 16 x 16 pixels, at least 1 picture a second.
    static format format_at(format full, int step);

    // Whether the picture captured at `capture_ms` is due for the encoder at the current
    // frame rate; the pictures in between are skipped.
    bool is_due(std::uint32_t capture_ms);
    // Notes what the encoder took for the picture captured at `capture_ms`, in
    // microseconds. True when the step changed: the caller makes the encoder anew for
    // current().
    bool note_encoded(std::uint32_t capture_ms, std::uint32_t encode_us);

    int step() const { return m_step; }
    format current() const { return format_at(m_full, m_step); }
    // Steps taken so far, down and up.
    int steps_down() const { return m_stepsDown; }
    int steps_up() const { return m_stepsUp; }

private:
    // What a step costs the encoder relative to the full format: pictures a second times
    // pixels a picture.
    double cost(int step) const;
    void decide(double share);
    void move_to(int step);

    format m_full;
    int m_step = 0;
    int m_stepsDown = 0, m_stepsUp = 0;

    bool m_hasDue = false;
    std::uint32_t m_dueMs = 0; // capture time from which the next picture is due

    bool m_hasWindow = false;
    std::uint32_t m_windowStartMs = 0;
    std::uint64_t m_windowEncodeUs = 0;
    int m_windowPictures = 0;

    bool m_isFreshEncoder = false; // the next picture is the first of a new encoder

    int m_quietWindows = 0;      // windows in a row whose share allows a climb
    int m_climbWindows = first_climb_windows;
    int m_windowsSinceClimb = -1; // -1 while no climb is on trial
};
