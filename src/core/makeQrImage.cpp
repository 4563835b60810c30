/*
 * Encodes the text with libqrencode, then paints the resulting grid of modules square by square
 * into a monochrome image.
 */
#include "makeQrImage.h"

#include <qrencode.h>

#include <memory>

namespace {

constexpr uint kLight = 0;
constexpr uint kDark = 1;

void paintModule(QImage &image, int column, int row, int moduleSize)
{
    // Column 2 at 4 pixels a module fills x 8 to 11.
    for (int y = row * moduleSize; y < (row + 1) * moduleSize; ++y)
        for (int x = column * moduleSize; x < (column + 1) * moduleSize; ++x)
            image.setPixel(x, y, kDark);
}

} // namespace

QImage makeQrImage(const QString &text, int moduleSize)
{
    const QByteArray bytes = text.toUtf8();
    if (moduleSize <= 0 || bytes.isEmpty())
        return QImage();
    // The deleter frees the code on each return path. Version 0 lets the library choose the size.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(bytes.size(), reinterpret_cast<const unsigned char *>(bytes.constData()),
                          0, QR_ECLEVEL_Q),
        &QRcode_free);
    if (!code)
        return QImage();

    const int modules = code->width;
    QImage image(modules * moduleSize, modules * moduleSize, QImage::Format_Mono);
    if (image.isNull())
        return QImage();
    // Format_Mono pixels are indexes into this table, so its order has to match kLight and kDark.
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    image.fill(kLight);
    // The data holds one byte per module, row after row; the lowest bit is set for a dark one.
    for (int row = 0; row < modules; ++row)
        for (int column = 0; column < modules; ++column)
            if (code->data[row * modules + column] & 1)
                paintModule(image, column, row, moduleSize);
    return image;
}
