// Feeds arbitrary bytes as a login reply's body to the readers of its outside texts:
// the server addresses and the head picture's cache path. Whatever the platform says,
// a port stays a 16-bit port and a cache file stays inside the cache folder.
#include "account/ApplyLoginReply.h"
#include "core/CachePath.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

void checkAddress(const QString &text)
{
    QString host;
    int port = -1;
    ParseServerAddress(text, &host, &port);
    if (port < 0 || port > 65535 || !text.startsWith(host))
        std::abort();
}

void checkCachePath(const QString &platformPath)
{
    const QString cache = QStringLiteral("/cache/images");
    const QString path = CachePath::localPath(cache, platformPath);
    if (path.isEmpty())
        return;
    if (!path.startsWith(cache + QLatin1Char('/')) || path.contains(QLatin1String("/../"))
        || path.endsWith(QLatin1String("/..")) || path.contains(QLatin1Char('\\')))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<int>(size));
    const QJsonObject body = QJsonDocument::fromJson(bytes).object();
    checkAddress(body.value(QLatin1String("chat_server")).toString());
    checkAddress(body.value(QLatin1String("file_server")).toString());
    checkCachePath(body.value(QLatin1String("headimg")).toString());
    // The raw bytes as a text too, so the fuzzer reaches the readers without JSON.
    const QString text = QString::fromUtf8(bytes);
    checkAddress(text);
    checkCachePath(text);
    return 0;
}
