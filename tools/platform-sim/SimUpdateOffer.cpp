#include "SimUpdateOffer.h"

#include "FakePlatform/FakePlatform.h"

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

bool SimUpdateOffer::make(const QString &currentVersion)
{
    const Key key = makeKey();
    if (!key)
        return false;
    m_version = nextVersion(currentVersion);
    m_installer = installerScript(m_version);
    m_signature = sign(key.get(), m_installer);
    m_signerPublicKey = publicKeyOf(key.get());
    return !m_signature.isEmpty() && !m_signerPublicKey.isEmpty();
}

void SimUpdateOffer::publish(FakePlatform &platform) const
{
    platform.publishSoftware(m_version, QString::fromLatin1(kInstallerPath), m_installer, m_signature);
}

QString SimUpdateOffer::nextVersion(const QString &version)
{
    QStringList parts = version.split(QLatin1Char('.'));
    parts.last() = QString::number(parts.last().toLongLong() + 1);
    return parts.join(QLatin1Char('.'));
}
