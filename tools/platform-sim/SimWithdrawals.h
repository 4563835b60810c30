#pragma once

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>

#include <functional>

class FakePlatform;
class SimDataSet;

// Withdrawals on the simulator: taking income out to a bound Alipay or WeChat account
// (mbs income/bonusWithdraw), the records of the requests (mbs orders/queryWithdrawList),
// binding and unbinding the accounts (aas user/saveOrUpdate flags 3 and 4, through
// SimAccountChanges), and a page of its own that binds WeChat as following the official
// account would ("/sim/bindWechat?uiId=<id>"): the account is stored and the user's
// personal room 888 gets the event 678.
//
// A withdrawal must be a whole number of at least 100 yuan, no more than the income,
// to a bound account; it lowers the income and is listed under review.
// Seeded: four records of the teacher 1001 within the last three months, one under
// review, two reviewed, one refused.
class SimWithdrawals
{
public:
    // Delivers a chat message of the platform to a user's room.
    using Notify = std::function<void(int uiId, int roomId, const QByteArray &text)>;
    static constexpr const char *kBindWechatPath = "/sim/bindWechat";

    SimWithdrawals(SimDataSet &data, QDate today = QDate::currentDate());

    void install(FakePlatform &platform);
    void setNotify(Notify notify) { m_notify = std::move(notify); }

    QJsonObject bonusWithdraw(const QJsonObject &params);
    QJsonObject queryWithdrawList(const QJsonObject &params) const;
    // Binds WeChat for the user, as the official account reports it; false for an
    // unknown user.
    bool bindWechat(int uiId);

private:
    SimDataSet &m_data;
    Notify m_notify;
    const FakePlatform *m_platform = nullptr;  // asked for its address when it is needed
    QJsonArray m_records;   // newest first, each with its "uiId"
    int m_lastId = 0;
};
