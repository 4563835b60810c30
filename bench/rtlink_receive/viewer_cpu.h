#pragma once

#include <QString>

// A student's process receiving, rebuilding, decoding and handing over the cameras of
// other members, each sending the test pattern at 640x360, 15 fps, through the fake MCU on
// loopback (members and student in processes of their own).
struct viewer_setup
{
    int streams = 1;
    int seconds = 5;
    // Read each picture's number at both ends, for the latency figures.
    bool isNumbered = false;
    // Cores for taskset; empty: any.
    QString viewer_cores;
    QString sender_cores;
};

struct viewer_figures
{
    double cpu_seconds = 0;
    double wall_seconds = 0;
    long pictures = 0;
    // With numbered pictures: camera picture to the student's picture, ms.
    int latencies = 0;
    double median_ms = 0, p90_ms = 0, max_ms = 0;
    // Median latency over the first and the last five seconds: a backlog grows between them.
    double first_median_ms = 0, last_median_ms = 0;
    // Pictures a second of the stream that got fewest.
    double slowest_stream_fps = 0;
    QString error; // empty when measured
};

viewer_figures measure_viewer(const viewer_setup &setup);
