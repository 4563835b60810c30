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
    double delivered_fps = 0; // pictures shown a second over the measurement
    QString fps_by_slice;     // pictures a second in each slice of five seconds
    QString sizes;            // the picture widths shown, each with the second it began
    QString error;            // empty when measured
};

// The class in scene 1, where the camera sends the smallest profile.
latency_figures measure_glass_to_glass(int frames);
// The class in scene 2 with the teacher alone in video mode 1, where the camera sends
// its first big profile: the pictures of `seconds` from a second after the first big one
// are measured, whatever their size (the widths tell if another size ever came).
latency_figures measure_glass_to_glass_big(int seconds);
