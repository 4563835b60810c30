#pragma once

#include "video_mode_table.h"

// Which camera profile the own member sends, decided from the class scene and the
// video mode alone, so the rules can be checked without a link.

// The profile the own member takes in a video mode and the camera type of the entry
// that names it; {0, 0} when the mode gives the member no bigger picture.
struct camera_role
{
    int profile_index = 0;
    unsigned media_type = 0;
};

// One camera type brought to one profile.
struct profile_step
{
    unsigned media_type = 0;
    int profile_index = 0;
};

// What re-applying the video mode does: at most two steps, in order.
struct profile_plan
{
    int count = 0;
    profile_step steps[2];
};

// The own member's role: scene 3 with the member first, then the layouts of modes 1
// to 4; only the first `count` entries take part.
camera_role video_role(const video_mode_table &table, int scene, unsigned own_user_id);

// The profile a camera type starts with when the MCU confirms it: -1 (start nothing)
// while no class runs or for a type that is not published with a profile.
int confirmed_profile(unsigned media_type, int scene, const camera_role &role);

// The camera profiles a video mode asks for, given the published types: the role's
// camera gets the role's profile (also when not published yet, so its start finds it),
// every other published camera the smallest.
profile_plan mode_profiles(const camera_role &role, int published_types);
