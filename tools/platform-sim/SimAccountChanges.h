#pragma once

#include <QJsonObject>
#include <QString>

#include <functional>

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
    // Told the uiId of every account registered, for the gifts a new account gets.
    void setOnRegistered(std::function<void(int uiId)> onRegistered) { m_onRegistered = std::move(onRegistered); }

private:
    QJsonObject registerUser(const QJsonObject &params);
    QJsonObject updateUser(const QJsonObject &params);
    QJsonObject changeWithdrawAccount(const QJsonObject &params, bool isBinding);

    SimDataSet &m_data;
    std::function<void(int uiId)> m_onRegistered;
};
