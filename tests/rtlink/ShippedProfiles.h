#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Makes a fresh working folder holding the "videoparam.conf" shipped with the library
// and enters it: the link reads its profiles from the working folder, once a process.
inline bool enterFolderWithShippedProfiles(QTemporaryDir &folder)
{
    const QString shipped = qEnvironmentVariable("KUVO_SOURCE_DIR") + "/rtlink/videoparam.conf";
    return folder.isValid() && QFile::copy(shipped, folder.filePath("videoparam.conf"))
        && QDir::setCurrent(folder.path());
}
