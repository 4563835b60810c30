#include "Global.h"

#include "devprobe/audio_playout_test.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <memory>

namespace Global {

bool DeleteDir(const QString &path)
{
    const QFileInfo folder(path);
    // A link to a folder is not the folder: emptying it would reach outside.
    if (folder.isSymLink())
        return QFile::remove(folder.absoluteFilePath());
    if (!folder.isDir())
        return true;
    const QDir dir(folder.absoluteFilePath());
    bool isRemoved = true;
    // Hidden and system entries are not listed, so they stay.
    for (const QFileInfo &entry : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (entry.isDir() && !entry.isSymLink())
            isRemoved = DeleteDir(entry.absoluteFilePath()) && isRemoved;
        else
            isRemoved = QFile::remove(entry.absoluteFilePath()) && isRemoved;
    }
    // A folder that still holds hidden or system entries stays too; that is no failure.
    const bool isEmpty = dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    if (isEmpty && !QDir().rmdir(dir.absolutePath()))
        isRemoved = false;
    return isRemoved;
}

int GetAudioOutCount()
{
    qInfo() << "Global::GetAudioOutCount";
    const std::unique_ptr<audio_playout_test> speakers(audio_playout_test::create());
    return speakers ? speakers->count() : 0;
}

} // namespace Global
