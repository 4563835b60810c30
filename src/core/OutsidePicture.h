#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>

class QByteArray;
class QImageReader;
class QString;

// Decodes pictures that come from outside (the platform, a chat, a peer's board): the
// size the picture declares is read first, and a picture larger than any screen needs is
// refused as no picture (a null one, with a log line) before a byte of it is decoded, so a
// small file that declares 30000 × 30000 pixels never makes the program ask for gigabytes.
// A picture whose size cannot be read up front is refused too.
class OutsidePicture
{
public:
    // Each side at most kMaxSide pixels and at most kMaxPixels in all (256 MiB at 32 bits):
    // room for the largest photos of today's cameras.
    static constexpr int kMaxSide = 16384;
    static constexpr qint64 kMaxPixels = qint64(8192) * 8192;

    static bool isAcceptable(const QSize &size);

    static QImage readImage(QImageReader &reader);
    static QPixmap fromFile(const QString &path);
    static QPixmap fromData(const QByteArray &bytes);
};
