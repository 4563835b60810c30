/*
 * Maps a room, a sender and a file name to a path in the chat data folder, with an empty string as
 * the one sign of refusal. The ids are checked in folder and the name in localPath, and prepare
 * creates the directory only once both have passed.
 */
#include "ChatFilePath.h"

#include "core/LoginState.h"
#include "os/filenames.h"

#include <QDir>

#include <limits>

namespace ChatFilePath {

int positiveId(const QJsonValue &value)
{
    bool ok = false;
    qint64 id = 0;
    if (value.isString()) {
        id = value.toString().toLongLong(&ok, 10);
    } else if (value.isDouble()) {
        const double number = value.toDouble();
        id = static_cast<qint64>(number);
        // The way back to double exposes fractions: 12.0 survives as 12, but 12.5 becomes 12 and
        // is refused.
        ok = static_cast<double>(id) == number;
    }
    // The range is checked in 64 bits before narrowing, so "2147483648" gives 0 instead of
    // wrapping.
    return ok && id > 0 && id <= std::numeric_limits<int>::max() ? static_cast<int>(id) : 0;
}

QString folder(int roomId, int senderId)
{
    if (roomId < 1 || senderId < 1 || g_strAppDataPath.isEmpty())
        return QString();
    // No separator is added, so the data path has to end in a slash: "D:/data/" with 12 and 34
    // gives "D:/data/chats/12/34/".
    return g_strAppDataPath + QStringLiteral("chats/%1/%2/").arg(roomId).arg(senderId);
}

QString localPath(int roomId, int senderId, const QString &fileName)
{
    const QString base = folder(roomId, senderId);
    if (base.isEmpty() || fileName.isEmpty())
        return QString();
    // The name from the message must be a file name as it stands, not a path that
    // merely ends in one.
    if (QString::fromStdString(os::bareFileName(fileName.toStdString())) != fileName)
        return QString();
    return base + fileName;
}

QString localPath(const QJsonObject &message, const QString &fileName)
{
    return localPath(positiveId(message.value(QStringLiteral("roomId"))),
                     positiveId(message.value(QStringLiteral("sendUserId"))), fileName);
}

QString prepare(int roomId, int senderId, const QString &fileName)
{
    const QString path = localPath(roomId, senderId, fileName);
    // A refused name stops before mkpath and leaves no empty folder behind; mkpath also succeeds
    // when the folder exists.
    if (path.isEmpty() || !QDir().mkpath(folder(roomId, senderId)))
        return QString();
    return path;
}

// Expects a bare name: in a path without an extension, a dot in a folder name would be taken for
// the extension.
QString thumbnailName(const QString &fileName)
{
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return fileName + QStringLiteral("_lite");
    return fileName.left(dot) + QStringLiteral("_lite") + fileName.mid(dot);
}

} // namespace ChatFilePath
