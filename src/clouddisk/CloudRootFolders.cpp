/*
 * Builds the platform requests that list the cloud disk's root folders, create one and file a
 * screenshot into it, and reads the rows of a listing. The pieces fit in this order: list(),
 * idOf() on its rows, create() when that gives -1, then fileScreenshot() with the folder's id and
 * the result of screenshotOf(). Nothing here sends a request or keeps state.
 */
#include "clouddisk/CloudRootFolders.h"

#include "core/JsonNumber.h"

#include <QFileInfo>
#include <QJsonObject>

namespace {

constexpr int kFolderType = 1;
constexpr int kPictureType = 5;
constexpr int kBytesPerKb = 1024;
const QString kRoot = QStringLiteral("0");


// Creating a folder and filing a picture use the same platform method; nfrType tells them apart.
PlatformRequest saveOrUpdate(const QJsonObject &params)
{
    return PlatformRequest(QStringLiteral("fms"), QStringLiteral("fileResource"), QStringLiteral("saveOrUpdate"),
                           params);
}

} // namespace

QString CloudRootFolders::screenshots()
{
    return QStringLiteral("截图");
}

QString CloudRootFolders::recordings()
{
    return QStringLiteral("录像");
}

PlatformRequest CloudRootFolders::list(int uiId)
{
    return PlatformRequest(QStringLiteral("fms"), QStringLiteral("fileResource"), QStringLiteral("queryCloudList"),
                           {{"nfrType", QString::number(kFolderType)}, {"parentId", kRoot}, {"uiId", QString::number(uiId)}});
}

int CloudRootFolders::idOf(const QJsonArray &rows, const QString &name)
{
    int found = -1;
    for (const QJsonValue &row : rows) {
        const QJsonObject folder = row.toObject();
        // The id found so far is the fallback: a later row of the same name without a numeric id
        // leaves the earlier one in place, so 12 followed by no number stays 12.
        if (folder.value(QStringLiteral("nfrName")).toString() == name)
            found = JsonNumber::toInt(folder.value(QStringLiteral("nfrId")), found);
    }
    return found;
}

PlatformRequest CloudRootFolders::create(const QString &name, int uiId)
{
    return saveOrUpdate({{"flag", QStringLiteral("1")},
                         {"isGrant", QStringLiteral("1")},
                         {"nfrName", name},
                         {"nfrType", QString::number(kFolderType)},
                         {"nrfParentId", kRoot},
                         {"uiId", QString::number(uiId)}});
}

CloudRootFolders::Screenshot CloudRootFolders::screenshotOf(const QString &path)
{
    const QFileInfo file(path);
    // Whole kilobytes by integer division: 1536 bytes give 1, 1023 give 0. QFileInfo reports size
    // 0 for a file that does not exist.
    return {file.fileName(), static_cast<int>(file.size() / kBytesPerKb)};
}

PlatformRequest CloudRootFolders::fileScreenshot(const Screenshot &screenshot, const QString &storedPath,
                                                 int folderId, int uiId)
{
    return saveOrUpdate({{"flag", QStringLiteral("1")},
                         {"isGrant", QStringLiteral("0")},
                         {"nfrName", screenshot.fileName},
                         {"nfrPrice", QStringLiteral("0")},
                         {"nfrSize", QString::number(screenshot.sizeKb)},
                         {"nfrStatus", QStringLiteral("1")},
                         {"nfrTempPath", storedPath},
                         {"nfrType", QString::number(kPictureType)},
                         {"nrfParentId", QString::number(folderId)},
                         {"uiId", QString::number(uiId)}});
}
