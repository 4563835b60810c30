#pragma once

#include <QString>

// The one way from a path the platform names (head pictures, posters, logos, all of the
// form "/folder/name.png") to a file in a local cache folder. The platform's text never
// decides where a file lands outside that folder: anything that could leave it is
// refused.
namespace CachePath {

// cacheFolder + the platform path, normalised (repeated "/" collapsed). Empty when the
// path is refused: empty, no file name, a "." or ".." component, a backslash, a colon
// (drive letters, URL schemes), a leading "//", or a control character.
QString localPath(const QString &cacheFolder, const QString &platformPath);

// localPath, with the folder of the file made when it is missing. Empty when the path
// is refused or the folder cannot be made.
QString prepare(const QString &cacheFolder, const QString &platformPath);

} // namespace CachePath
