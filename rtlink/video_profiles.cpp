/*
 * Reads a text file of encoding parameters into a table, in one fixed order of profiles and
 * quantities, and shares one such table across the process.
 */
#include "video_profiles.h"

#include <cstring>
#include <mutex>
#include <string>

namespace {

// Indexed by the same number as profiles[], so the order must match the enum.
const char *const profile_names[video_profiles::count] = {"mini", "big1", "big2", "big3", "super", "screen"};
struct quantity
{
    const char *name;
    int video_profile::*field;
};
// The member pointers let one loop fill each field; the order here is the order the file must
// have.
const quantity quantities[6] = {
    {"width", &video_profile::width},
    {"height", &video_profile::height},
    {"fps", &video_profile::fps},
    {"start bitrate", &video_profile::start_bitrate},
    {"min bitrate", &video_profile::min_bitrate},
    {"max bitrate", &video_profile::max_bitrate},
};

} // namespace

bool video_profiles::read(std::FILE *file)
{
    // Cleared first, so a read that stops halfway leaves the table marked unusable even though
    // some fields are filled.
    valid = false;
    std::memset(profiles, 0, sizeof profiles);
    for (int profile = 0; profile < count; ++profile) {
        for (const quantity &q : quantities) {
            // A blank in the pattern takes any run of white space, also line ends.
            std::string pattern = std::string(profile_names[profile]) + " " + q.name + " : %d\n";
            if (std::fscanf(file, pattern.c_str(), &(profiles[profile].*q.field)) != 1)
                return false;
        }
    }
    valid = true;
    return true;
}

const video_profiles *video_profiles::get()
{
    static video_profiles table;
    static std::once_flag read_once;
    // Callers arriving during the first read wait for it. A failed read also counts as done, so
    // later calls keep returning null.
    std::call_once(read_once, [] {
        std::FILE *file = std::fopen("videoparam.conf", "r");
        if (!file)
            return;
        table.read(file);
        std::fclose(file);
    });
    return table.valid ? &table : nullptr;
}
