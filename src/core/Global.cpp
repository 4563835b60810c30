#include "Global.h"

#include <QDir>
#include <QFileInfo>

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

} // namespace Global
