#include "UpdateSettings.h"

#include <QSettings>

namespace {

// The built-in defaults. The signer is the public half of the release key; a test or
// a private platform pins its own signer under the same key of the settings file.
const char defaultServerIp[] = "203.0.113.10:9000";
const char defaultSvsKey[] = "sV8";
const char defaultSignerPublicKey[] = "PvSpPbpOYkv6PQx7Ov1y+sFOkueyFWM6UTtQNi3EENk=";

QString textOr(const QSettings &settings, const QString &key, const char *fallback)
{
    const QString text = settings.value(key).toString();
    return text.isEmpty() ? QString::fromLatin1(fallback) : text;
}

} // namespace

UpdateSettings UpdateSettings::load(const QString &configFile)
{
    const QSettings settings(configFile, QSettings::IniFormat);
    UpdateSettings loaded;
    loaded.serverIp = textOr(settings, QStringLiteral("set/ServerIp"), defaultServerIp);
    loaded.svsKey = textOr(settings, QStringLiteral("sign/svs"), defaultSvsKey);
    const auto signer = QByteArray::fromBase64Encoding(
        textOr(settings, QStringLiteral("set/UpdateSigner"), defaultSignerPublicKey).toLatin1(),
        QByteArray::AbortOnBase64DecodingErrors);
    if (signer)
        loaded.signerPublicKey = *signer;
    return loaded;
}
