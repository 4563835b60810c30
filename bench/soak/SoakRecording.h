#pragma once

#include <QString>

// What a stored lesson recording holds, read through from its first record to its last,
// and whether it replays at its start and after a seek to its end.
struct RecordingFigures
{
    int records = 0;
    int keyFrames = 0;
    double spanSeconds = 0;      // first record to last
    unsigned headerSeconds = 0;  // the duration the file's head gives
    int picturesAtStart = 0;     // pictures the player showed from the start
    unsigned endProgress = 0;    // the player's progress after a seek to the end, seconds
    unsigned endTotal = 0;
    QString error;               // empty when read and replayed
};

RecordingFigures readRecording(const QString &path);
