#pragma once

#include <QSize>
#include <QString>

// The files a chat view makes before it uploads a picture, all in "images/upload_tmp/"
// of the data folder. The file server keeps one file per room, sender and name, so
// every picture is staged under a name of its own first, and every voice is recorded
// under one: two pictures called photo.jpg, two screenshots or two recordings of one
// second, never replace each other there.
namespace ChatUploadFiles {

// At most 160 wide and 90 high; integer arithmetic, the second step from the picture's
// own size (1920 × 1080 → 160 × 90, 100 × 400 → 22 × 90, 150 × 80 stays).
QSize thumbnailSize(const QSize &picture);

// "<data folder>images/upload_tmp/", made when missing; empty when it cannot be made.
QString folder();

// A copy of the picture named "<base>_<local time to the millisecond>[_n].<suffix>";
// empty when the file cannot be copied.
QString stage(const QString &picturePath);

// Where the next voice is recorded: "rec_voice_<local time to the millisecond>[_n].wq"
// in folder(), a name no file has yet; empty when the folder cannot be made.
QString voicePath();

// The reduced copy beside the staged picture, "<base>_lite.<suffix>", scaled to exactly
// thumbnailSize (aspect ratio ignored); empty when the picture cannot be read.
QString makeThumbnail(const QString &picturePath);

} // namespace ChatUploadFiles
