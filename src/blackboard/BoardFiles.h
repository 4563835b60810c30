#pragma once

#include <QPixmap>
#include <QString>

// Where the board keeps its pictures in the data folder, and how it reads them. GUI thread
// (they read the process-wide data folder and room).
namespace BoardFiles {

// "chats/<room>/<uploader>/" under the data folder: the files that board messages name,
// downloaded from that uploader's folder on the file server.
QString roomFolder(int uploaderUserId);
// "graffiti_temp/" under the data folder: the pictures this member makes and shares.
QString tempFolder();

// A new name for a file this member uploads: unique for the uploader (two pictures made
// within one second must not overwrite each other on the server), bare, without "-" (a
// dash marks a document page). `suffix` without its dot; empty for none.
QString uniqueName(const QString &suffix);

// The picture in a file, its format told by its content whatever its name says; null when
// the file is missing or holds no picture.
QPixmap loadPicture(const QString &path);

} // namespace BoardFiles
