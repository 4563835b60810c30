#pragma once

#include <QJsonObject>

class FakePlatform;
class SimDataSet;

// The platform's list of sensitive words (aas keywords/queryList), from the seed.
class SimKeywords
{
public:
    explicit SimKeywords(const SimDataSet &data);

    // Adds the route to the platform; this object must outlive it.
    void install(FakePlatform &platform);

    QJsonObject queryList(const QJsonObject &params) const;

private:
    const SimDataSet &m_data;
};
