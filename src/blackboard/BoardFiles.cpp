#include "blackboard/BoardFiles.h"

#include "core/LoginState.h"
#include "core/OutsidePicture.h"

#include <QUuid>

namespace BoardFiles {

QString roomFolder(int uploaderUserId)
{
    return g_strAppDataPath + QStringLiteral("chats/%1/%2/").arg(g_nRoomId).arg(uploaderUserId);
}

QString tempFolder()
{
    return g_strAppDataPath + QStringLiteral("graffiti_temp/");
}

QString uniqueName(const QString &suffix)
{
    const QString name = QUuid::createUuid().toString(QUuid::Id128);
    return suffix.isEmpty() ? name : name + '.' + suffix;
}

QPixmap loadPicture(const QString &path)
{
    // Pictures of a board come from its members: decoded only at a size a screen needs.
    return OutsidePicture::fromFile(path);
}

} // namespace BoardFiles
