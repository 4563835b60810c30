#pragma once

#include "rtlink.h"

// The current video mode: head {mode, count} and at most 16 entries, host order. Mode 0
// with count 0 means no video mode is set.
struct video_mode_table
{
    static constexpr int max_entries = 16;
    int mode = 0;
    int count = 0;
    user_media_t entries[max_entries] = {};
};
