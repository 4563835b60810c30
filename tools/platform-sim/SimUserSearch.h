#pragma once

#include <QJsonObject>

class FakePlatform;
class SimDataSet;

// Finding users and applying to befriend them (path aas): user/findUserByNameOrPhone
// pages through the users whose nickname or phone contains `nickName` (all without it),
// each with `isFriend` for the asking user; user/saveOrUpdateApply records nothing and
// answers an application to a friend with a `sucMsg`.
class SimUserSearch
{
public:
    explicit SimUserSearch(const SimDataSet &data);

    // Adds the routes to the platform; this object must outlive it.
    void install(FakePlatform &platform);

    QJsonObject findUserByNameOrPhone(const QJsonObject &params) const;
    QJsonObject saveOrUpdateApply(const QJsonObject &params) const;

private:
    const SimDataSet &m_data;
};
