#include "chat/ChatContent.h"
#include "chat/ChatFilePath.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>

// The data folder of the login state, which this target does not link.
QString g_strAppDataPath = QStringLiteral("/data/");

// The input is a received chat message's text: read as the message itself and as the
// text of its `content`.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<int>(size));
    const QString text = QString::fromUtf8(bytes);
    ChatContent::gift(text);
    ChatContent::noticeText(text);
    const QJsonObject message = QJsonDocument::fromJson(bytes).object();
    const QString content = message.value(QStringLiteral("content")).toString();
    ChatContent::gift(content);
    for (const QString &name : {content, ChatFilePath::thumbnailName(content)}) {
        const QString path = ChatFilePath::localPath(message, name);
        // Whatever the message says, a path stays in its room's folder of "chats/".
        if (!path.isEmpty() && (!path.startsWith(QStringLiteral("/data/chats/")) || path.contains(QStringLiteral("/../"))
                                || path.count(QLatin1Char('/')) != 5))
            __builtin_trap();
    }
    return 0;
}
