/*
 * Maps a platform path to a file below a cache folder: localPath works on the text alone, and
 * prepare builds on its result and touches the disk only to make folders. Both report every
 * failure as an empty string.
 */
#include "CachePath.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

bool hasForbiddenCharacter(const QString &path)
{
    for (const QChar c : path) {
        if (c == QLatin1Char('\\') || c == QLatin1Char(':') || c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

} // namespace

namespace CachePath {

QString localPath(const QString &cacheFolder, const QString &platformPath)
{
    if (cacheFolder.isEmpty() || platformPath.startsWith(QLatin1String("//"))
        || hasForbiddenCharacter(platformPath))
        return QString();
    const QStringList parts = platformPath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty() || platformPath.endsWith(QLatin1Char('/')))
        return QString();
    for (const QString &part : parts) {
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            return QString();
    }
    // cleanPath drops a trailing slash except at a root, so one is put back where needed. Without
    // it the prefix test below would accept a sibling: "/data/cache2/a.png" starts with
    // "/data/cache" but not with "/data/cache/".
    QString folder = QDir::cleanPath(cacheFolder);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QString path = folder + parts.join(QLatin1Char('/'));
    // The checks above already keep the path inside; this guards the rule itself.
    if (!QDir::cleanPath(path).startsWith(folder))
        return QString();
    return path;
}

QString prepare(const QString &cacheFolder, const QString &platformPath)
{
    const QString path = localPath(cacheFolder, platformPath);
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).path()))
        return QString();
    return path;
}

} // namespace CachePath
