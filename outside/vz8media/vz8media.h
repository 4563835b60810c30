#pragma once

#include <cstdint>

// Codec kinds of the video encoder and decoder. Only H.264 (Annex B) exists.
enum VIDEO_TYPE_t
{
    VIDEO_TYPE_H264 = 0,
};

// Prepares the toolkit (quiet codec logging, the SDL audio subsystem). Every call is
// matched by one vz8media_destroy; the calls nest. Returns 0, or -1 when SDL audio
// cannot start (capture and playback then fail to open; coding still works).
int vz8media_init();
void vz8media_destroy();

// The capture clock: milliseconds on the system's wrapping 32-bit tick. The sample
// encoder stamps its packets with it, and callers stamp pictures with it so that
// sound and video share one time line. Any thread.
std::uint32_t vz8media_tick();

// Replaces the capture clock; null restores the system tick. For tests that step
// time; set it before anything is opened.
void vz8media_set_tick(std::uint32_t (*tick)());
