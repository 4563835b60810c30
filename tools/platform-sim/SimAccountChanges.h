#pragma once

#include <QJsonObject>
#include <QSet>
#include <QString>

class FakePlatform;
class SimDataSet;

// The account changes of the simulator: SMS codes for registration and for numbers of
// existing accounts and their check (cds sysCode/putCode, checkCode), registration and
// profile saves (aas user/saveOrUpdate) and the account lookup of the password reset
// (aas user/findUserByNameOrPhone). Every code sent is the seed's code; a code is good
// only for a phone it was sent to.
class SimAccountChanges
{
public:
    explicit SimAccountChanges(SimDataSet &data);

    // Adds the routes to the platform; this object must outlive it.
    void install(FakePlatform &platform);

    QJsonObject putCode(const QJsonObject &params);
    QJsonObject checkCode(const QJsonObject &params) const;
    QJsonObject saveOrUpdate(const QJsonObject &params);
    QJsonObject findUserByNameOrPhone(const QJsonObject &params) const;

private:
    QJsonObject registerUser(const QJsonObject &params);
    QJsonObject updateUser(const QJsonObject &params);

    SimDataSet &m_data;
    QSet<QString> m_phonesWithCode;
};
