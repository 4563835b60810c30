#pragma once

#include <QByteArray>
#include <QString>

class FakePlatform;

// A newer client than the one being run, so that the updater's road can be walked: its
// question, the download with its progress, the signature check and the start of the
// installer. The installer is a small script that only says it ran. Its manifest (the
// version and the installer's SHA-256, `UpdateManifest`) lies beside it with ".manifest"
// added, signed with an Ed25519 key made when the offer is made into ".sig"; the client
// must pin the key's public half ("set/UpdateSigner": base64 of the raw 32 bytes) for
// the signature to count. The private half never leaves this object.
class SimUpdateOffer
{
public:
    static constexpr const char *kInstallerPath = "/software/AutoUpdate.exe";

    // What the offer holds, for trying the updater's refusals too.
    enum class Kind {
        Newer,      // the next version, signed as such
        Older,      // the query names the next version, the signed manifest the previous one
                    // (the current one when its last number is 0)
        Tampered,   // the next version, its installer changed after signing
    };
    // "newer", "older" or "tampered"; false for any other text.
    static bool kindFromText(const QString &text, Kind &kind);

    // Offers the version after `currentVersion` (its last number one higher). False
    // when no key could be made or the manifest could not be signed.
    bool make(const QString &currentVersion, Kind kind = Kind::Newer);

    // Publishes the offer on the platform's version service.
    void publish(FakePlatform &platform) const;

    QString version() const { return m_version; }
    QByteArray installer() const { return m_installer; }
    QByteArray manifest() const { return m_manifest; }
    QByteArray signature() const { return m_signature; }
    // What "set/UpdateSigner" must hold.
    QString signerSetting() const { return QString::fromLatin1(m_signerPublicKey.toBase64()); }

    // The last number moved by step: "2.1.0" gives "2.1.1" for 1, "2.1.4" gives "2.1.3"
    // for -1; it never goes below 0, and a last part that is no number counts as 0.
    static QString nextVersion(const QString &version, int step = 1);

private:
    QString m_version;
    QByteArray m_installer;
    QByteArray m_manifest;
    QByteArray m_signature;
    QByteArray m_signerPublicKey;   // raw 32 bytes
};
