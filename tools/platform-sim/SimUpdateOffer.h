#pragma once

#include <QByteArray>
#include <QString>

class FakePlatform;

// A newer client than the one being run, so that the updater's road can be walked: its
// question, the download with its progress, the signature check and the start of the
// installer. The installer is a small script that only says it ran; it is signed with
// an Ed25519 key made when the offer is made, whose public half the client must pin
// ("set/UpdateSigner": base64 of the raw 32 bytes) for the signature to count. The
// private half never leaves this object.
class SimUpdateOffer
{
public:
    static constexpr const char *kInstallerPath = "/software/AutoUpdate.exe";

    // Offers the version after `currentVersion` (its last number one higher). False
    // when no key could be made or the installer could not be signed.
    bool make(const QString &currentVersion);

    // Publishes the offer on the platform's version service.
    void publish(FakePlatform &platform) const;

    QString version() const { return m_version; }
    QByteArray installer() const { return m_installer; }
    QByteArray signature() const { return m_signature; }
    // What "set/UpdateSigner" must hold.
    QString signerSetting() const { return QString::fromLatin1(m_signerPublicKey.toBase64()); }

    // "2.1.0" gives "2.1.1"; a last part that is no number counts as 0.
    static QString nextVersion(const QString &version);

private:
    QString m_version;
    QByteArray m_installer;
    QByteArray m_signature;
    QByteArray m_signerPublicKey;   // raw 32 bytes
};
