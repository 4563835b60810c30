/*
 * Writes an installer's version and digest as JSON and later matches downloaded bytes against
 * them. parse fills both fields together, and describes hashes the bytes it is given and compares
 * raw digests. Signatures are not looked at here, so UpdateManager verifies the manifest bytes
 * before parsing them.
 */
#include "UpdateManifest.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr int sha256Bytes = 32;

QByteArray sha256Of(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

bool isHexDigits(const QByteArray &text)
{
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

} // namespace

QByteArray UpdateManifest::make(const QString &version, const QByteArray &installer)
{
    // QJsonObject sorts its keys, so sha256 precedes version in whatever order they are inserted.
    const QJsonObject manifest{{QStringLiteral("sha256"), QString::fromLatin1(sha256Of(installer).toHex())},
                               {QStringLiteral("version"), version}};
    return QJsonDocument(manifest).toJson(QJsonDocument::Compact);
}

bool UpdateManifest::parse(const QByteArray &bytes, UpdateManifest &manifest)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    const QJsonObject object = document.object();
    const QString version = object.value(QStringLiteral("version")).toString();
    const QByteArray digest = object.value(QStringLiteral("sha256")).toString().toLatin1();
    // fromHex skips characters that are no hex digits, so they are ruled out first; 64 digits then
    // give exactly 32 bytes. Malformed JSON yields an empty object and fails here too, leaving
    // manifest untouched.
    if (!document.isObject() || version.isEmpty() || digest.size() != 2 * sha256Bytes || !isHexDigits(digest))
        return false;
    manifest.version = version;
    manifest.sha256 = QByteArray::fromHex(digest);
    return true;
}

bool UpdateManifest::describes(const QByteArray &installer) const
{
    // A manifest that was never filled has an empty digest, so it matches no installer.
    return sha256.size() == sha256Bytes && sha256Of(installer) == sha256;
}
