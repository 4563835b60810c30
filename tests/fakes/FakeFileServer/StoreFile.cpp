/*
 * Creates folders and files so that a half-written file does not appear under its final name.
 * write() fills a fresh ".part" file beside the target and renames it, while reserve() stops after
 * creating that file and returns its path.
 */
#include "StoreFile.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

const QString kPartSuffix = QStringLiteral(".part");

} // namespace

namespace StoreFile {

bool makeFolder(const QString &path)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(absolute).isDir())
        return true;
    const QString parent = QFileInfo(absolute).path();
    // Parents are made first; the recursion ends at an existing folder or at the root.
    if (parent == absolute || !makeFolder(parent))
        return false;
    // Another process may create the folder in between, which is fine if it is a folder.
    return ::mkdir(QFile::encodeName(absolute).constData(), 0700) == 0 || (errno == EEXIST && QFileInfo(absolute).isDir());
}

std::unique_ptr<QFile> createNew(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // Unlinking a link takes the link away, never what it names.
    if (::unlink(name.constData()) != 0 && errno != ENOENT)
        return nullptr;
    // O_EXCL makes this fail if something has taken the name since the unlink.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    auto file = std::make_unique<QFile>(path);
    if (!file->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        // The QFile owns the descriptor only once its open has succeeded.
        return nullptr;
    }
    return file;
}

bool replace(const QString &from, const QString &to)
{
    // An existing target is replaced in one step.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool write(const QString &path, const QByteArray &bytes)
{
    if (path.isEmpty() || !makeFolder(QFileInfo(path).path()))
        return false;
    const QString part = path + kPartSuffix;
    std::unique_ptr<QFile> file = createNew(part);
    if (!file)
        return false;
    // Flushing brings out write errors before the rename.
    const bool isWritten = file->write(bytes) == bytes.size() && file->flush();
    file->close();
    if (!isWritten || !replace(part, path)) {
        QFile::remove(part);
        return false;
    }
    return true;
}

bool writePicture(const QString &path, const QImage &picture, const char *format)
{
    QBuffer buffer;
    return buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, format) && write(path, buffer.data());
}

QString reserve(const QString &path)
{
    if (path.isEmpty() || !makeFolder(QFileInfo(path).path()))
        return QString();
    const QString part = path + kPartSuffix;
    // The temporary QFile closes at once, leaving an empty file.
    return createNew(part) ? part : QString();
}

} // namespace StoreFile
