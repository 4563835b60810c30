#pragma once

#include <QJsonObject>

class FakePlatform;
class SimDataSet;

// What the simulator tells about users beyond the login: a user's details (aas) and
// friend deletion (aas); the count of resources for sale is the cloud disk's.
class SimUserInfo
{
public:
    explicit SimUserInfo(SimDataSet &data);

    // Adds the routes to the platform; this object must outlive it.
    void install(FakePlatform &platform);

    QJsonObject getUserInfoById(const QJsonObject &params) const;
    QJsonObject batchDeleteFriend(const QJsonObject &params);

private:
    SimDataSet &m_data;
};
