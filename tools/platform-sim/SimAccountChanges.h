#pragma once

#include <QJsonObject>
#include <QString>

class FakePlatform;
class SimDataSet;

// The account changes of the simulator (aas user/saveOrUpdate): registration of a new
// account, changes of password, nickname, phone, head photo and profile, and binding
// (flag 3) and unbinding (flag 4) of the withdrawal accounts: `type` 2 Alipay, 1 WeChat,
// which only SimWithdrawals binds. The codes that prove the phone numbers are
// SimSmsCodes'.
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
    QJsonObject changeWithdrawAccount(const QJsonObject &params, bool isBinding);

    SimDataSet &m_data;
};
