#pragma once

#include "core/PlatformRequest.h"

#include <QJsonArray>
#include <QString>

// The root folders of the user's cloud disk that other windows file into: "截图" for
// screenshots (the chat page, the classroom) and "录像" for class recordings. How a
// root listing names them, and the requests that list them, make a missing one and file
// a screenshot into one. The requests are only built here; the caller sends them.
class CloudRootFolders
{
public:
    // An uploaded screenshot on its way into "截图".
    struct Screenshot
    {
        QString fileName;
        int sizeKb = 0;  // whole KB; 0 for a missing file
    };

    static QString screenshots();
    static QString recordings();

    // The user's folders at the root (fms fileResource/queryCloudList).
    static PlatformRequest list(int uiId);
    // The nfrId of the folder called `name` among the rows of a root listing; a later row
    // of that name wins. -1 when none has a number for its id.
    static int idOf(const QJsonArray &rows, const QString &name);
    // A new root folder `name` of the user; the answer's body describes it.
    static PlatformRequest create(const QString &name, int uiId);

    // The file's name and size as the cloud disk lists them.
    static Screenshot screenshotOf(const QString &path);
    // Files an uploaded screenshot, stored by the file server at `storedPath`, into the
    // folder `folderId`.
    static PlatformRequest fileScreenshot(const Screenshot &screenshot, const QString &storedPath, int folderId,
                                          int uiId);
};
