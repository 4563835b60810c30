#pragma once

#include <QByteArray>
#include <QString>

// What the release signs: the version an installer brings and the SHA-256 of the
// installer's bytes, as one small JSON text:
//     {"sha256":"<64 lower-case hex digits>","version":"2.2.0"}
// The signature covers these exact bytes, so a signed installer cannot be offered under
// another version than its own, nor another installer under its version.
struct UpdateManifest
{
    QString version;
    QByteArray sha256;   // raw 32 bytes

    // The manifest of this installer, in the form above (compact, keys in this order).
    static QByteArray make(const QString &version, const QByteArray &installer);

    // Reads a manifest; false for anything but an object with a non-empty version text
    // and a 64-digit hexadecimal sha256.
    static bool parse(const QByteArray &bytes, UpdateManifest &manifest);

    bool describes(const QByteArray &installer) const;
};
