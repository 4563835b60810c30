#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

// The bytes of a 4×3 red PNG picture, for the tests of what reads pictures.
inline QByteArray smallPngBytes()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
