#pragma once

#include <QJsonObject>
#include <QString>

#include <functional>

class FakePlatform;
class SimDataSet;

// The SMS-code service of the simulator (cds sysCode/putCode): instead of sending a
// text message it writes the code to the log, where the person trying the client reads
// it. Every phone gets the seed's code.
class SimSmsCodes
{
public:
    using LogLine = std::function<void(const QString &line)>;

    SimSmsCodes(const SimDataSet &data, LogLine log);

    // Adds the route to the platform; this object must outlive it.
    void install(FakePlatform &platform);

    QJsonObject putCode(const QJsonObject &params) const;

private:
    const SimDataSet &m_data;
    LogLine m_log;
};
