#pragma once

#include <QJsonObject>

class FakePlatform;
class SimDataSet;

// The user's online school and balance (aas organization/queryDetailByUiId: the seed's
// "organizations" entry of the user, with the user's `blance`; no `niName` when the user
// has no certified school) and the count of unread notices (cds
// notice/queryNotReadCountByUiId: the user's "unreadNotices" of the seed).
class SimSchool
{
public:
    explicit SimSchool(const SimDataSet &data);

    // Adds the routes to the platform; this object must outlive it.
    void install(FakePlatform &platform);

    QJsonObject queryDetailByUiId(const QJsonObject &params) const;
    QJsonObject queryNotReadCountByUiId(const QJsonObject &params) const;

private:
    const SimDataSet &m_data;
};
