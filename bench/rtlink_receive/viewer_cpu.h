#pragma once

#include <QString>

// Processor time a student's process takes to receive, rebuild, decode and hand over the
// cameras of other members, each sending the test pattern at 640x360, 15 fps, through
// the fake MCU on loopback (members and student in processes of their own).
struct viewer_figures
{
    double cpu_seconds = 0;
    double wall_seconds = 0;
    long pictures = 0;
    QString error; // empty when measured
};

viewer_figures measure_viewer_cpu(int streams, int seconds);
