#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <vector>

// A lesson recorded through the public recorder with the clock and the microphone
// driven by hand: every 100 ms of capture one 320 x 240 picture of a single grey,
// one step brighter each time, and 100 ms of a 440 Hz tone.
struct RecordedLesson
{
    static constexpr int stepMs = 100;
    static constexpr int frameRate = 10;
    static constexpr int width = 320;
    static constexpr int height = 240;

    // The grey of the picture of step `step`.
    static int greyOfStep(int step) { return 30 + 4 * step; }

    // ARGB words of a picture of one grey.
    static std::vector<unsigned char> greyPicture(int grey, int pictureWidth, int pictureHeight);

    // Records `seconds` of lesson into `path`; false when the recorder failed.
    bool record(const QString &path, int seconds, std::uint32_t startTick);

    QList<unsigned> progress; // every report of the progress callback, in order
};

// The whole content of a file.
QByteArray fileBytes(const QString &path);
bool writeFile(const QString &path, const QByteArray &bytes);
