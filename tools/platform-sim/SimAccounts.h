#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>

class FakePlatform;
class SimDataSet;

// The accounts service of the simulator (path aas): login by password, SMS code or
// ticket, and the friend list. A successful login hands out a new ticket, which
// replaces the user's last.
class SimAccounts
{
public:
    explicit SimAccounts(SimDataSet &data);

    // Adds the routes to the platform; this object must outlive it.
    void install(FakePlatform &platform);

    QJsonObject login(const QJsonObject &params);
    // True when `ticket` is the ticket of `uiId`'s last login: the message server lets
    // a connection join for that user only with it.
    bool holdsTicket(int uiId, const QString &ticket) const;
    QJsonObject queryFriendList(const QJsonObject &params) const;

private:
    bool isAccepted(const QJsonObject &user, const QJsonObject &params) const;
    QJsonObject loginBody(const QJsonObject &user, const QString &ticket, bool isFirstLogin) const;

    SimDataSet &m_data;
    QHash<QString, int> m_ticketOwners;  // ticket -> uiId
};
