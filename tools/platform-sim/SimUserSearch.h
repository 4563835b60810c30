#pragma once

#include <QJsonObject>

class FakePlatform;
class SimDataSet;

// Finding users (path aas): user/findUserByNameOrPhone pages through the users whose
// nickname or phone contains `nickName` (all without it), each with `isFriend` for the
// asking user. Applying to befriend them is SimApplications'.
class SimUserSearch
{
public:
    explicit SimUserSearch(const SimDataSet &data);

    // Adds the routes to the platform; this object must outlive it.
    void install(FakePlatform &platform);

    QJsonObject findUserByNameOrPhone(const QJsonObject &params) const;

private:
    const SimDataSet &m_data;
};
