#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The seeded world of the platform simulator, read from a JSON file (seed.json beside
// the simulator's sources): users with their passwords, courses with members and
// lessons, friendships, the SMS code every phone receives, and the server addresses a
// login reply hands out. Read-only once loaded.
class SimDataSet
{
public:
    // False, with a reason in `error`, when the file cannot be read or is not a seed.
    bool load(const QString &path, QString *error);

    // The user whose phone or nickname is `account`; empty when none.
    QJsonObject findAccount(const QString &account) const;
    QJsonObject user(int uiId) const;
    QJsonArray courses() const { return m_root.value("courses").toArray(); }
    QJsonArray friendships() const { return m_root.value("friends").toArray(); }
    QJsonObject servers() const { return m_root.value("servers").toObject(); }
    QString smsCode() const { return m_root.value("smsCode").toString(); }

    // Overrides a server address of the login reply ("chat_server", "file_server", ...),
    // for fakes started beside the platform.
    void setServer(const QString &key, const QString &hostAndPort);

private:
    QJsonObject m_root;
};
