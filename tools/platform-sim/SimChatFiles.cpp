#include "SimChatFiles.h"

#include "SimDataSet.h"

#include "FakeFileServer/FakeFileServer.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QPainter>

namespace {

constexpr int kPicture = 10;
constexpr unsigned kFriendRoom = 888;

QString liteName(QString name)
{
    return name.insert(name.lastIndexOf('.'), QStringLiteral("_lite"));
}

// A picture a person recognises. The simulator has no GUI application, so no text: that
// needs the fonts of one.
bool writePicture(const QString &path, const QSize &size)
{
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).path()))
        return false;
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(QColor(250, 244, 222));
    QPainter painter(&picture);
    painter.setPen(QColor(60, 90, 140));
    painter.drawRect(picture.rect().adjusted(4, 4, -5, -5));
    painter.setBrush(QColor(255, 190, 60));
    painter.drawEllipse(QPoint(size.width() * 3 / 4, size.height() / 3), size.height() / 6, size.height() / 6);
    painter.end();
    return picture.save(path);
}

bool storePicture(const FakeFileServer &files, unsigned room, unsigned sender, const QString &name)
{
    return writePicture(files.storedPath(room, sender, name), QSize(800, 450))
           && writePicture(files.storedPath(room, sender, liteName(name)), QSize(160, 90));
}

} // namespace

namespace SimChatFiles {

bool store(const SimDataSet &data, const FakeFileServer &files)
{
    bool ok = true;
    for (const QJsonValue &value : data.friendMessages()) {
        const QJsonObject record = value.toObject();
        if (record.value("ucrType").toInt() == kPicture)
            ok = storePicture(files, kFriendRoom, record.value("uiId").toInt(), record.value("ucrContent").toString()) && ok;
    }
    for (const QJsonValue &value : data.courseMessages()) {
        const QJsonObject record = value.toObject();
        if (record.value("ccrType").toInt() == kPicture)
            ok = storePicture(files, record.value("ciId").toInt(), record.value("uiId").toInt(),
                              record.value("ccrContent").toString()) && ok;
    }
    return ok;
}

} // namespace SimChatFiles
