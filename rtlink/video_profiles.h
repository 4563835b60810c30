#pragma once

#include <cstdio>

// Encoding parameters of one kind of stream; bit rates in kbit/s.
struct video_profile
{
    int width;
    int height;
    int fps;
    int start_bitrate;
    int min_bitrate;
    int max_bitrate;
};

// The six profiles of "videoparam.conf" in the working folder, read once per process.
class video_profiles
{
public:
    enum index { mini = 0, big1, big2, big3, super, screen, count };

    // The table, or null when the file was missing or incomplete at the first call.
    // Later changes of the file have no effect. Any thread.
    static const video_profiles *get();

    // Reads the 36 lines of a profiles file; false when one is missing, misspelt, out
    // of order or not a number.
    bool read(std::FILE *file);

    video_profile profiles[count];
    bool valid = false;
};
