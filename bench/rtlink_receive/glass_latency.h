#pragma once

#include <QString>

// Milliseconds from the teacher's camera picture (its local preview) to the same picture
// shown at the student, two links through the fake MCU on loopback, smallest profile.
struct latency_figures
{
    int frames = 0;
    double median_ms = 0;
    double p90_ms = 0;
    double max_ms = 0;
    double frame_period_ms = 0;
    QString error; // empty when measured
};

latency_figures measure_glass_to_glass(int frames);
