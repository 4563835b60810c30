#include "UpdaterTestKit.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QWidget>

#include <openssl/evp.h>

struct TestSigner::Key
{
    EVP_PKEY *pkey = nullptr;
};

// When key generation fails the key stays null, and publicKey() and sign() return empty arrays.
TestSigner::TestSigner() : m_key(new Key)
{
    EVP_PKEY_CTX *context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    if (context && EVP_PKEY_keygen_init(context) == 1)
        EVP_PKEY_keygen(context, &m_key->pkey);
    EVP_PKEY_CTX_free(context);
}

TestSigner::~TestSigner()
{
    EVP_PKEY_free(m_key->pkey);
}

QByteArray TestSigner::publicKey() const
{
    QByteArray key(32, '\0');
    size_t length = size_t(key.size());
    if (!m_key->pkey || EVP_PKEY_get_raw_public_key(m_key->pkey, reinterpret_cast<unsigned char *>(key.data()), &length) != 1)
        return {};
    return key;
}

QByteArray TestSigner::sign(const QByteArray &message) const
{
    QByteArray signature(64, '\0');
    size_t length = size_t(signature.size());
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    // Ed25519 takes the whole message in one call and names no separate digest, hence the null
    // digest type.
    const bool signedOk = m_key->pkey && context
        && EVP_DigestSignInit(context, nullptr, nullptr, nullptr, m_key->pkey) == 1
        && EVP_DigestSign(context, reinterpret_cast<unsigned char *>(signature.data()), &length,
                          reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size())) == 1;
    EVP_MD_CTX_free(context);
    return signedOk ? signature : QByteArray();
}

QString copyStandInClient(const QString &folder, const QString &fileName)
{
    const QString source = qEnvironmentVariable("KUVO_BIN_DIR") + "/tests/KuvoClientStandIn";
    const QString target = folder + '/' + fileName;
    // QFile::copy() does not overwrite, so an existing target gives an empty result.
    if (!QFile::copy(source, target))
        return {};
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return target;
}

ShownWindows::ShownWindows()
{
    qApp->installEventFilter(this);
}

bool ShownWindows::eventFilter(QObject *watched, QEvent *event)
{
    // Child widgets get show events too; only windows are recorded.
    if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow())
        m_classNames << watched->metaObject()->className();
    // False lets the event go on to its receiver.
    return false;
}
