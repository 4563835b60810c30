#include "SimDataSet.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>

bool SimDataSet::load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!document.isObject()) {
        *error = QStringLiteral("%1 is no JSON object: %2").arg(path, parseError.errorString());
        return false;
    }
    if (!document.object().value("users").isArray()) {
        *error = QStringLiteral("%1 has no \"users\" array").arg(path);
        return false;
    }
    m_root = document.object();
    return true;
}

QJsonObject SimDataSet::findAccount(const QString &account) const
{
    if (account.isEmpty())
        return QJsonObject();
    for (const QJsonValue &value : m_root.value("users").toArray()) {
        const QJsonObject candidate = value.toObject();
        if (candidate.value("phone").toString() == account
            || candidate.value("nickName").toString() == account)
            return candidate;
    }
    return QJsonObject();
}

QJsonObject SimDataSet::user(int uiId) const
{
    for (const QJsonValue &value : m_root.value("users").toArray()) {
        if (value.toObject().value("uiId").toInt() == uiId)
            return value.toObject();
    }
    return QJsonObject();
}

void SimDataSet::setServer(const QString &key, const QString &hostAndPort)
{
    QJsonObject servers = m_root.value("servers").toObject();
    servers.insert(key, hostAndPort);
    m_root.insert("servers", servers);
}
