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

QJsonObject SimDataSet::course(int ciId) const
{
    for (const QJsonValue &value : courses()) {
        if (value.toObject().value("ciId").toInt() == ciId)
            return value.toObject();
    }
    return QJsonObject();
}

bool SimDataSet::setCourseMembers(int ciId, const QJsonArray &members)
{
    QJsonArray all = courses();
    for (int i = 0; i < all.size(); ++i) {
        QJsonObject course = all.at(i).toObject();
        if (course.value("ciId").toInt() != ciId)
            continue;
        course.insert("members", members);
        all.replace(i, course);
        m_root.insert("courses", all);
        return true;
    }
    return false;
}

bool SimDataSet::removeFriendship(int uiId, int friendId)
{
    QJsonArray pairs = friendships();
    for (int i = 0; i < pairs.size(); ++i) {
        const QJsonArray ids = pairs.at(i).toArray();
        const int first = ids.at(0).toInt();
        const int second = ids.at(1).toInt();
        if ((first == uiId && second == friendId) || (first == friendId && second == uiId)) {
            pairs.removeAt(i);
            m_root.insert("friends", pairs);
            return true;
        }
    }
    return false;
}
