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
    return QDir(folder.absoluteFilePath()).removeRecursively();
}

int GetAudioOutCount()
{
    qInfo() << "Global::GetAudioOutCount";
    const std::unique_ptr<audio_playout_test> speakers(audio_playout_test::create());
    return speakers ? speakers->count() : 0;
}

} // namespace Global
