/*
 * Maps the class scene and video mode to the camera profile the own member should send.
 * video_role() finds the member's place in the mode table, and its result feeds the other two
 * functions: one picks the profile for a newly confirmed stream, the other lists the changes for
 * streams when the mode is applied. The functions keep no state.
 */
#include "video_role.h"

#include "mcu_wire.h"
#include "video_profiles.h"

using namespace mcu_wire;

namespace {

// The first entry in [first, last] naming the own member, or null.
const user_media_t *own_entry(const video_mode_table &table, unsigned own_user_id, int first, int last)
{
    // Bounded by the table's count as well as the layout: in mode 2 with one entry, just index 0
    // is looked at.
    for (int i = first; i <= last && i < table.count; ++i) {
        if (table.entries[i].user_id == own_user_id)
            return &table.entries[i];
    }
    return nullptr;
}

} // namespace

camera_role video_role(const video_mode_table &table, int scene, unsigned own_user_id)
{
    struct layout
    {
        bool applies;
        int first;
        int last;
        int profile_index;
    };
    // The order of rows decides. In scene hd the first entry gets super whatever the mode; a
    // member not listed first falls through to the mode rows, so in mode 3 the second entry still
    // gets big3.
    const layout layouts[] = {
        {scene == hd, 0, 0, video_profiles::super},
        {table.mode == 1, 0, 0, video_profiles::big1},
        {table.mode == 2, 0, 1, video_profiles::big2},
        {table.mode == 3, 0, 0, video_profiles::big2},
        {table.mode == 3, 1, 2, video_profiles::big3},
        {table.mode == 4, 0, 3, video_profiles::big3},
    };
    for (const layout &l : layouts) {
        if (!l.applies)
            continue;
        if (const user_media_t *entry = own_entry(table, own_user_id, l.first, l.last))
            return {l.profile_index, entry->media_type};
    }
    return {};
}

int confirmed_profile(unsigned media_type, int scene, const camera_role &role)
{
    if (media_type == screen)
        return video_profiles::screen;
    if (media_type != first_camera && media_type != second_camera)
        return -1;
    if (scene == coaching)
        return video_profiles::mini;
    // Index 0 is both mini and "no role", so either reading ends in mini. A role held by the other
    // camera also leaves this one at mini.
    if (scene == teaching || scene == hd)
        return role.profile_index != 0 && role.media_type == media_type ? role.profile_index
                                                                        : video_profiles::mini;
    return -1;
}

profile_plan mode_profiles(const camera_role &role, int published_types)
{
    profile_plan plan;
    // Each path below adds at most two steps, which is all that steps[] holds.
    auto add = [&plan](unsigned type, int profile) { plan.steps[plan.count++] = {type, profile}; };
    if (role.profile_index == 0) {
        if (published_types & first_camera)
            add(first_camera, video_profiles::mini);
        if (published_types & second_camera)
            add(second_camera, video_profiles::mini);
    } else if (role.media_type == first_camera || role.media_type == second_camera) {
        const unsigned other = role.media_type == second_camera ? first_camera : second_camera;
        // Added without testing the published types, and ahead of the other camera. A big2 role on
        // second_camera with first_camera published gives second_camera at big2, then first_camera
        // at mini.
        add(role.media_type, role.profile_index);
        if (published_types & other)
            add(other, video_profiles::mini);
    }
    return plan;
}
