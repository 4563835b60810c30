#pragma once

#include <QString>

// Milliseconds from the teacher's camera picture (its local preview) to the same picture
// shown at the student, two links through the fake MCU on loopback.
struct latency_figures
{
    int frames = 0;
    double median_ms = 0;
    double p90_ms = 0;
    double max_ms = 0;
    QString error; // empty when measured
};

// The class in scene 1, where the camera sends the smallest profile.
latency_figures measure_glass_to_glass(int frames);
// The class in scene 2 with the teacher alone in video mode 1, where the camera sends
// its first big profile: pictures of `width` pixels are measured.
latency_figures measure_glass_to_glass_big(int frames, int width);
