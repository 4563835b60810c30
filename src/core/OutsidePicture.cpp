/*
 * Decodes pictures from a file or from memory, checking the declared size before decoding the
 * pixels. Both entry points pass a reader to readImage, and a refusal or failed decode comes out
 * as a null pixmap.
 */
#include "OutsidePicture.h"

#include <QBuffer>
#include <QByteArray>
#include <QDebug>
#include <QImageReader>
#include <QString>

bool OutsidePicture::isAcceptable(const QSize &size)
{
    // Widened before multiplying: as int, 50000 x 50000 would overflow.
    return size.isValid() && size.width() <= kMaxSide && size.height() <= kMaxSide
        && qint64(size.width()) * size.height() <= kMaxPixels;
}

QImage OutsidePicture::readImage(QImageReader &reader)
{
    // The name of a downloaded file says nothing about its bytes.
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        return QImage();   // no picture at all
    // A format that cannot tell its size gives an invalid one and is refused too.
    const QSize declared = reader.size();
    if (!isAcceptable(declared)) {
        qWarning().noquote() << QStringLiteral("OutsidePicture:refused a picture of %1 x %2 pixels, more than any "
                                               "screen needs (or of no size)")
                                    .arg(declared.width())
                                    .arg(declared.height());
        return QImage();
    }
    return reader.read();
}

QPixmap OutsidePicture::fromFile(const QString &path)
{
    QImageReader reader(path);
    return QPixmap::fromImage(readImage(reader));
}

QPixmap OutsidePicture::fromData(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return QPixmap();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The reader only points to the buffer, which must outlive the decoding below.
    QImageReader reader(&buffer);
    return QPixmap::fromImage(readImage(reader));
}
