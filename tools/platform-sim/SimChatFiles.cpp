#include "SimChatFiles.h"

#include "SimDataSet.h"

#include "FakeFileServer/FakeFileServer.h"
#include "FakeFileServer/StoreFile.h"
#include "ManualMicrophone.h"
#include "voicenote.h"

#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QPainter>

#include <memory>

namespace {

constexpr int kPicture = 10;
constexpr int kVoice = 20;
constexpr unsigned kCaptureStepMs = 20;   // one Opus packet of the recorder
constexpr unsigned kFriendRoom = 888;

QString liteName(QString name)
{
    return name.insert(name.lastIndexOf('.'), QStringLiteral("_lite"));
}

// A picture a person recognises. The simulator has no GUI application, so no text: that
// needs the fonts of one.
bool writePicture(const QString &path, const QSize &size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(QColor(250, 244, 222));
    QPainter painter(&picture);
    painter.setPen(QColor(60, 90, 140));
    painter.drawRect(picture.rect().adjusted(4, 4, -5, -5));
    painter.setBrush(QColor(255, 190, 60));
    painter.drawEllipse(QPoint(size.width() * 3 / 4, size.height() / 3), size.height() / 6, size.height() / 6);
    painter.end();
    return StoreFile::writePicture(path, picture, QFileInfo(path).suffix().toLatin1().constData());
}

bool storePicture(const FakeFileServer &files, unsigned room, unsigned sender, const QString &name)
{
    return writePicture(files.storedPath(room, sender, name), QSize(800, 450))
           && writePicture(files.storedPath(room, sender, liteName(name)), QSize(160, 90));
}

// Recorded as the client records a voice, by its recorder, from a stand-in microphone
// that hums a tone for as long as the record says the voice lasts.
bool storeVoice(const FakeFileServer &files, unsigned room, unsigned sender, const QString &name, int seconds)
{
    const QString path = files.storedPath(room, sender, name);
    const QString part = seconds > 0 ? StoreFile::reserve(path) : QString();
    if (part.isEmpty())
        return false;
    ManualMicrophone microphone(0);
    std::unique_ptr<libvoicenote_record> recorder(libvoicenote_record::create(part.toUtf8().constData(), 0));
    if (!recorder)
        return false;
    for (unsigned ms = 0; ms < unsigned(seconds) * 1000; ms += kCaptureStepMs)
        microphone.advance(kCaptureStepMs);
    recorder.reset();   // writes the last page
    return QFileInfo(part).size() > 0 && StoreFile::replace(part, path);
}

// The file a record names, by its kind; records of other kinds need none.
bool storeRecordFile(const FakeFileServer &files, unsigned room, unsigned sender, int type, const QString &name,
                     int voiceSeconds)
{
    if (type == kPicture)
        return storePicture(files, room, sender, name);
    if (type == kVoice)
        return storeVoice(files, room, sender, name, voiceSeconds);
    return true;
}

} // namespace

namespace SimChatFiles {

bool store(const SimDataSet &data, const FakeFileServer &files)
{
    bool ok = true;
    for (const QJsonValue &value : data.friendMessages()) {
        const QJsonObject record = value.toObject();
        ok = storeRecordFile(files, kFriendRoom, record.value("uiId").toInt(), record.value("ucrType").toInt(),
                             record.value("ucrContent").toString(), record.value("voiceSeconds").toInt())
             && ok;
    }
    for (const QJsonValue &value : data.courseMessages()) {
        const QJsonObject record = value.toObject();
        ok = storeRecordFile(files, record.value("ciId").toInt(), record.value("uiId").toInt(),
                             record.value("ccrType").toInt(), record.value("ccrContent").toString(),
                             record.value("voiceSeconds").toInt())
             && ok;
    }
    return ok;
}

} // namespace SimChatFiles
