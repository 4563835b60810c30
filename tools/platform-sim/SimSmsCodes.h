#pragma once

#include <QJsonObject>
#include <QSet>
#include <QString>

#include <functional>

class FakePlatform;
class SimDataSet;

// The SMS-code service of the simulator (cds sysCode/putCode and checkCode): instead
// of sending a text message it writes the code to the log, where the person trying the
// client reads it. Every phone gets the seed's code; type "sendRegistered" only for a
// number no account has, "1" and "send" only for an account's number. A code checks
// good only for a phone it was sent to.
class SimSmsCodes
{
public:
    using LogLine = std::function<void(const QString &line)>;

    SimSmsCodes(const SimDataSet &data, LogLine log);

    // Adds the routes to the platform; this object must outlive it.
    void install(FakePlatform &platform);

    QJsonObject putCode(const QJsonObject &params);
    QJsonObject checkCode(const QJsonObject &params) const;

private:
    // The refusal of a code request; empty when the code may be sent.
    QString refusal(const QString &phone, const QString &type) const;

    const SimDataSet &m_data;
    LogLine m_log;
    QSet<QString> m_phonesWithCode;
};
