#include "blackboard/BoardFiles.h"

#include "core/LoginState.h"

#include <QImageReader>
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
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return QPixmap::fromImage(reader.read());
}

} // namespace BoardFiles
