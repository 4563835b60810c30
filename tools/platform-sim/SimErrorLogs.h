#pragma once

#include <QJsonArray>
#include <QJsonObject>

class FakePlatform;

// The crash-report records of the simulator (aas errorLogs/saveOrUpdate): each record
// names an uploaded dump and the client version that wrote it.
class SimErrorLogs
{
public:
    // Adds the route to the platform; this object must outlive it.
    void install(FakePlatform &platform);

    QJsonObject saveOrUpdate(const QJsonObject &params);

    // Every record accepted so far, oldest first.
    QJsonArray records() const { return m_records; }

private:
    QJsonArray m_records;
};
