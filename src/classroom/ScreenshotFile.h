#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// The name of a classroom screenshot's file: the time it was taken in milliseconds since
// 1970, as "<ms>.png", or "<ms>_2.png", "<ms>_3.png" … while `isTaken` says a name is in
// use. Two screenshots of one moment never overwrite each other, neither in the folder
// nor in the cloud disk, which lists them by these names. Pure.
namespace ScreenshotFile {

QString name(const QDateTime &takenAt, const std::function<bool(const QString &)> &isTaken);

} // namespace ScreenshotFile
