#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

class QImage;

#include <memory>

// Writing into a fake server's file store so that nothing planted there is written
// through: a new file is always made afresh (exclusive creation, never following a
// symbolic link, readable by its owner only) and put in place by renaming, which
// replaces whatever lay at the name, link or file, without touching what a link names.
// Folders the store makes are its owner's only.
namespace StoreFile {

// Makes the folder and every missing one above it, mode 0700; false when it cannot.
bool makeFolder(const QString &path);

// A new empty file at `path`, open for writing; whatever lay there is taken away
// first. Null when it cannot be made. The file is open by its handle: its fileName()
// is empty, so the caller keeps the path.
std::unique_ptr<QFile> createNew(const QString &path);

// Puts `from` in place of `to` in one step; false when it cannot.
bool replace(const QString &from, const QString &to);

// Writes the whole file beside its place and then puts it there; its folder is made
// when missing.
bool write(const QString &path, const QByteArray &bytes);

// write() of the picture in `format`.
bool writePicture(const QString &path, const QImage &picture, const char *format = "PNG");

// For a library that writes a file by its name: makes a fresh empty file beside `path`
// for it to fill and returns that file's name, empty when it cannot. Once filled, put
// it in place with replace().
QString reserve(const QString &path);

} // namespace StoreFile
