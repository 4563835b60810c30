/*
 * Takes withdrawals out of a user's income, keeps their records in memory and binds WeChat
 * accounts. bonusWithdraw() checks a request, lowers the income in the data set and puts a record
 * at the front of the array that queryWithdrawList() filters. bindWechat() fills the account field
 * that a WeChat withdrawal requires, then calls the notify hook if one is set.
 */
#include "SimWithdrawals.h"

#include "SimDataSet.h"
#include "SimSystemEvent.h"

#include "FakePlatform/FakePlatform.h"

#include <QUrlQuery>
#include <QtMath>

namespace {

constexpr int kTeacher = 1001;
constexpr qint64 kFenPerYuan = 100;
constexpr qint64 kLeastWithdrawFen = 100 * kFenPerYuan;
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// Accepts yuan as JSON text or number. Rounding matters: 19.99 times 100 falls just short of 1999
// as a double, and cutting it off would lose a fen.
qint64 fenOf(const QJsonValue &yuan)
{
    return qRound64((yuan.isString() ? yuan.toString().toDouble() : yuan.toDouble()) * kFenPerYuan);
}

} // namespace

SimWithdrawals::SimWithdrawals(SimDataSet &data, QDate today) : m_data(data)
{
    // Ordered from the latest to the oldest, so appending keeps the array newest first. The ids
    // run from 1 to 4 in that order, and the first new request gets 5.
    const struct
    {
        int daysBack;
        int status;
        double money;
    } seeds[] = {{2, 1, 200}, {20, 2, 150}, {45, 3, 300}, {80, 2, 1234567}};
    for (const auto &seed : seeds) {
        // Only status 2 has a gain: 150 gives 147, while statuses 1 and 3 give 0.
        const double gain = seed.status == 2 ? seed.money * 0.98 : 0;
        m_records.append(QJsonObject{{"uiId", kTeacher},
                                     {"uihId", ++m_lastId},
                                     {"auditStatus", seed.status},
                                     {"money", seed.money},
                                     {"cashGainMoney", gain},
                                     {"balance", 128.5},
                                     {"createTime", QDateTime(today.addDays(-seed.daysBack), QTime(10, 30)).toString(kTimeFormat)}});
    }
}

void SimWithdrawals::install(FakePlatform &platform)
{
    m_platform = &platform;
    platform.addRoute("mbs", "income", "bonusWithdraw",
                      [this](const QJsonObject &params) { return bonusWithdraw(params); });
    platform.addRoute("mbs", "orders", "queryWithdrawList",
                      [this](const QJsonObject &params) { return queryWithdrawList(params); });
    platform.addGetRoute(kBindWechatPath, [this](const QUrlQuery &query) {
        const bool isBound = bindWechat(query.queryItemValue("uiId").toInt());
        return FakeReply::raw(isBound ? QByteArrayLiteral("WeChat bound\n") : QByteArrayLiteral("no such user\n"));
    });
}

QJsonObject SimWithdrawals::bonusWithdraw(const QJsonObject &params)
{
    const int uiId = params.value("uiId").toString().toInt();
    const QJsonObject user = m_data.user(uiId);
    if (user.isEmpty())
        return FakePlatform::errorReply(QStringLiteral("用户不存在"));
    bool isWhole = false;
    // "150" gives 15000 fen; "150.5" or an empty text clears isWhole and is refused below.
    const qint64 fen = params.value("money").toString().toLongLong(&isWhole) * kFenPerYuan;
    if (!isWhole || fen < kLeastWithdrawFen)
        return FakePlatform::errorReply(QStringLiteral("提现金额须为大于100的整数"));
    // Only "1" selects WeChat; any other value, or none, is tested against the Alipay account.
    const bool isWechat = params.value("cashType").toString() == QLatin1String("1");
    const bool isBound = isWechat ? !user.value("wechatOpenid").toString().isEmpty()
                                  : !user.value("alipayAccount").toString().isEmpty();
    if (!isBound)
        return FakePlatform::errorReply(QStringLiteral("请先绑定提现账户"));
    // Comparing in whole fen keeps fractions exact, so a withdrawal equal to the income passes and
    // leaves 0.
    const qint64 income = fenOf(user.value("userIncome"));
    if (fen > income)
        return FakePlatform::errorReply(QStringLiteral("可提现收入不足"));
    // Nothing is changed until every check has passed. An income of 128.5 less 100 is 12850 -
    // 10000 = 2850 fen, stored as 28.5.
    m_data.updateUser(uiId, QJsonObject{{"userIncome", double(income - fen) / kFenPerYuan}});
    // Goes to the front, because the list is returned in array order.
    m_records.prepend(QJsonObject{{"uiId", uiId},
                                  {"uihId", ++m_lastId},
                                  {"auditStatus", 1},
                                  {"money", double(fen) / kFenPerYuan},
                                  {"cashGainMoney", 0},
                                  {"balance", double(income - fen) / kFenPerYuan},
                                  {"createTime", QDateTime::currentDateTime().toString(kTimeFormat)}});
    return FakePlatform::okReply();
}

QJsonObject SimWithdrawals::queryWithdrawList(const QJsonObject &params) const
{
    const int uiId = params.value("uiId").toString().toInt();
    const QDate begin = QDate::fromString(params.value("beginDate").toString(), Qt::ISODate);
    const QDate end = QDate::fromString(params.value("endDate").toString(), Qt::ISODate);
    QJsonArray rows;
    for (const QJsonValue &value : m_records) {
        QJsonObject record = value.toObject();
        // Reads the time back with the format it was written in; the two must stay the same for
        // the day to be found.
        const QDate day = QDateTime::fromString(record.value("createTime").toString(), kTimeFormat).date();
        // A missing or unreadable bound leaves the list empty. Both end days count in full, since
        // the time of day is dropped.
        if (record.value("uiId").toInt() != uiId || !begin.isValid() || !end.isValid() || day < begin || day > end)
            continue;
        // Leaves the reply's copy only; the stored record needs the id for later queries.
        record.remove("uiId");
        rows.append(record);
    }
    return FakePlatform::okReply(QJsonObject{{"rows", rows}});
}

bool SimWithdrawals::bindWechat(int uiId)
{
    if (m_data.user(uiId).isEmpty())
        return false;
    // User 1001 gets "wx_1001" and "openid-1001"; binding again writes the same names. A filled
    // wechatOpenid is what bonusWithdraw() takes as bound.
    m_data.updateUser(uiId, QJsonObject{{"wechatAccount", QStringLiteral("wx_%1").arg(uiId)},
                                        {"wechatImg", QStringLiteral("http://%1/uds/upload/gift/601.png")
                                                          .arg(m_platform ? m_platform->hostAndPort() : QString())},
                                        {"wechatOpenid", QStringLiteral("openid-%1").arg(uiId)}});
    // Comes after the update, so whoever reacts to the event finds the account already stored.
    // Without a hook the binding still succeeds.
    if (m_notify)
        m_notify(uiId, SimSystemEvent::kPersonalRoom, SimSystemEvent::text(SimSystemEvent::kWechatBound, uiId));
    return true;
}
