#include "SimBoardPages.h"

#include "FakeFileServer/FakeFileServer.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

namespace SimBoardPages {

namespace {

// A page drawn without text (the simulator has no fonts to rely on): a coloured title
// band, grey lines where the text would stand, and the page number as that many squares.
QImage page(int number)
{
    QImage image(1240, 1754, QImage::Format_RGB32);
    image.fill(QColor(252, 252, 248));
    QPainter p(&image);
    p.fillRect(QRect(0, 0, 1240, 160), QColor(40, 90, 160));
    for (int line = 0; line < 14; ++line)
        p.fillRect(QRect(140, 300 + line * 70, line % 4 == 3 ? 600 : 960, 18), QColor(200, 200, 196));
    for (int square = 0; square < number; ++square)
        p.fillRect(QRect(140 + square * 70, 1500, 50, 50), QColor(253, 110, 0));
    return image;
}

} // namespace

QString baseName()
{
    return QStringLiteral("因式分解练习");
}

QStringList fileNames()
{
    QStringList names;
    for (int number = 1; number <= kPageCount; ++number)
        names << QStringLiteral("%1-%2.png").arg(baseName()).arg(number);
    return names;
}

bool store(const FakeFileServer &files)
{
    const QStringList names = fileNames();
    for (int number = 1; number <= names.size(); ++number) {
        const QString path = files.storedPath(kRoomId, kUploaderId, names.at(number - 1));
        if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).path()) || !page(number).save(path, "PNG"))
            return false;
    }
    return true;
}

} // namespace SimBoardPages
