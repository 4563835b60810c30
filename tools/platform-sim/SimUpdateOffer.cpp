/*
 * Builds an update offer in memory and hands it to the platform. make() chooses the version to
 * sign, writes the installer script, derives the manifest from both and signs it with a key that
 * lives only for that call. publish() merely passes the stored results on, so a successful make()
 * must come first.
 */
#include "SimUpdateOffer.h"

#include "FakePlatform/FakePlatform.h"
#include "UpdateManifest.h"

#include <QStringList>

#include <memory>

#include <openssl/evp.h>

namespace {

constexpr size_t kEd25519SignatureBytes = 64;
constexpr size_t kEd25519KeyBytes = 32;

struct KeyDelete
{
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyDelete>;

struct SignContextDelete
{
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};

// A stand-in for the setup program: it installs nothing, it says that it ran, on its
// output and in the client's data folder, where a person trying the road looks.
QByteArray installerScript(const QString &version)
{
    // arg() fills both %1 places but leaves the date format alone, since %Y and its like have no
    // digit after the percent sign.
    return QStringLiteral("#!/bin/sh\n"
                          "# platform-sim: the installer of client version %1 (installs nothing).\n"
                          "line=\"$(date '+%Y-%m-%d %H:%M:%S') platform-sim installer of version %1 ran\"\n"
                          "echo \"$line\"\n"
                          "echo \"$line\" >> \"$HOME/AppData/Local/KuvoRuVuvuza/platform-sim-update.log\"\n")
        .arg(version)
        .toUtf8();
}

Key makeKey()
{
    return Key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
}

// Ed25519 takes no separate digest, hence the null arguments, and signs the message in one call.
// `length` goes in as the buffer's size and comes back as the bytes written; any failure gives an
// empty array, which make() tests for.
QByteArray sign(EVP_PKEY *key, const QByteArray &bytes)
{
    std::unique_ptr<EVP_MD_CTX, SignContextDelete> context(EVP_MD_CTX_new());
    QByteArray signature(int(kEd25519SignatureBytes), '\0');
    size_t length = kEd25519SignatureBytes;
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key) != 1
        || EVP_DigestSign(context.get(), reinterpret_cast<unsigned char *>(signature.data()), &length,
                          reinterpret_cast<const unsigned char *>(bytes.constData()), size_t(bytes.size())) != 1
        || length != kEd25519SignatureBytes)
        return QByteArray();
    return signature;
}

QByteArray publicKeyOf(EVP_PKEY *key)
{
    QByteArray raw(int(kEd25519KeyBytes), '\0');
    size_t length = kEd25519KeyBytes;
    if (EVP_PKEY_get_raw_public_key(key, reinterpret_cast<unsigned char *>(raw.data()), &length) != 1
        || length != kEd25519KeyBytes)
        return QByteArray();
    return raw;
}

} // namespace

bool SimUpdateOffer::kindFromText(const QString &text, Kind &kind)
{
    static const QPair<const char *, Kind> kinds[] = {
        {"newer", Kind::Newer}, {"older", Kind::Older}, {"tampered", Kind::Tampered}};
    for (const auto &known : kinds) {
        if (text == QLatin1String(known.first)) {
            kind = known.second;
            return true;
        }
    }
    // `kind` keeps the caller's value when nothing matched.
    return false;
}

bool SimUpdateOffer::make(const QString &currentVersion, Kind kind)
{
    const Key key = makeKey();
    if (!key)
        return false;
    // With "2.1.4" running, the offered name is "2.1.5" for each kind; the signed version is
    // "2.1.5" too, except for Older, where it is "2.1.3".
    m_version = nextVersion(currentVersion);
    // An older release, as whoever answers the query in the clear could replay it.
    const QString signedVersion = kind == Kind::Older ? nextVersion(currentVersion, -1) : m_version;
    m_installer = installerScript(signedVersion);
    m_manifest = UpdateManifest::make(signedVersion, m_installer);
    m_signature = sign(key.get(), m_manifest);
    m_signerPublicKey = publicKeyOf(key.get());
    // Must follow the signing: the manifest describes the unchanged script, so its signature still
    // holds while the installer no longer fits it. The searched words have to stay in
    // installerScript(), or nothing is changed.
    if (kind == Kind::Tampered)
        m_installer.replace("installs nothing", "installs anything");
    return !m_signature.isEmpty() && !m_signerPublicKey.isEmpty();
}

void SimUpdateOffer::publish(FakePlatform &platform) const
{
    const QString path = QString::fromLatin1(kInstallerPath);
    platform.publishSoftware(m_version, path, m_installer, m_signature);
    platform.storeFile(path + QStringLiteral(".manifest"), m_manifest);
}

QString SimUpdateOffer::nextVersion(const QString &version, int step)
{
    // Splitting an empty text still yields one empty part, so last() is valid and "" becomes "1"
    // for step 1.
    QStringList parts = version.split(QLatin1Char('.'));
    parts.last() = QString::number(qMax<qlonglong>(0, parts.last().toLongLong() + step));
    return parts.join(QLatin1Char('.'));
}
