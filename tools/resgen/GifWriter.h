#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

// Writes an animated GIF: one logical screen, one fixed palette for every frame (a
// colour cube with index 0 as the transparent colour), each frame cleared to the
// background before the next. No repeat-count extension is written, so a player runs
// the animation once.
class GifWriter
{
public:
    // Every frame must have the given size; `delayMs` is rounded to hundredths.
    static bool write(const QString &path, const QList<QImage> &frames, int delayMs);
    static QByteArray encode(const QList<QImage> &frames, int delayMs);
};
