#include "blackboard/GraffitiPictureLoader.h"

#include <QFile>

namespace {

const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);
const QByteArray kJpegStart("\xff\xd8", 2);

// The path without the suffix of its file name, then the new suffix. A dot in a folder
// name is no suffix: cutting there would move the file out of its folder.
QString withSuffix(const QString &path, const QString &suffix)
{
    const int dot = path.lastIndexOf('.');
    const int slash = path.lastIndexOf('/');
    return (dot <= slash + 1 ? path : path.left(dot)) + suffix;
}

QString renamedTo(const QString &path, const QString &renamed)
{
    // The result is not checked: the new name is what the caller loads either way.
    QFile::rename(path, renamed);
    return renamed;
}

} // namespace

QString GraffitiPictureLoader(const QString &path)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return path;
    const QByteArray head = file.read(8);
    file.close();
    if (head == kPngSignature)
        return path.contains(".png") ? path : renamedTo(path, withSuffix(path, ".png"));
    if (head.startsWith(kJpegStart)) {
        if (path.contains(".jpg") || path.contains(".jpeg"))
            return path;
        return renamedTo(path, withSuffix(path, ".jpg"));
    }
    return path;
}
