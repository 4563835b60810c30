#pragma once

#include <QImage>
#include <QString>

// Paints the QR code of text's UTF-8 bytes (error correction Q, 8-bit mode, the
// smallest version that holds it) as a one-bit picture of moduleSize pixels per
// module, without a quiet zone. A null picture when the text cannot be encoded
// (empty, too long) or moduleSize is not positive. Any thread: a QImage only.
QImage makeQrImage(const QString &text, int moduleSize);
