#pragma once

#include <QJsonObject>
#include <QString>

class FakePlatform;
class SimDataSet;

// The account changes of the simulator (aas user/saveOrUpdate): registration of a new
// account and changes of password, nickname, phone, head photo and profile. The codes
// that prove the phone numbers are SimSmsCodes'.
class SimAccountChanges
{
public:
    explicit SimAccountChanges(SimDataSet &data);

    // Adds the route to the platform; this object must outlive it.
    void install(FakePlatform &platform);

    QJsonObject saveOrUpdate(const QJsonObject &params);

private:
    QJsonObject registerUser(const QJsonObject &params);
    QJsonObject updateUser(const QJsonObject &params);

    SimDataSet &m_data;
};
