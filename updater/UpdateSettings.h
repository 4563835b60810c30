#pragma once

#include <QByteArray>
#include <QString>

// What the updater takes from the client's settings file ("config.ini" in the data
// folder, INI format). A missing or empty key means its built-in default, which is
// never written back: the file belongs to the client.
struct UpdateSettings
{
    // Host and port of the platform's API server, the "%1" of the request URL.
    QString serverIp;
    // Signing key word of the version service path (svs).
    QString svsKey;
    // Ed25519 public key (32 raw bytes) that must have signed every installer;
    // empty when the setting is no base64 text, so no installer verifies.
    QByteArray signerPublicKey;

    static UpdateSettings load(const QString &configFile);
};
