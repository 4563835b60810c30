#pragma once

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>

class FakePlatform;
class SimDataSet;

// Who earns what a buyer pays: the owner of the goods, whose balance and income
// (`userIncome`) rise by the price and who gets an income record with `description`. A payee of user 0 is the platform
// itself (class minutes, playing time), which keeps no records here; so is the buyer
// himself.
struct SimPayee
{
    int uiId = 0;
    QString description;
};

// The simulator's money (mbs orders, on the seed's users): one balance per user, the
// seed's `blance`, which every balance query reads; recharge orders paid by a QR code;
// the users' orders, open and completed; and the income, consumption and recharge
// records of the bills.
//
// A QR order stays unpaid until somebody pays it: a person opens the address its code
// holds (the simulator's own page "/sim/pay?order=<id>", written to the log with each
// order), a test calls pay(). A paid recharge raises the balance and becomes a recharge
// record; a paid open order becomes completed.
//
// Seeded on construction, relative to the day the simulator starts: two pages of open
// and of completed orders for the teacher 1001, and bill records in each of the three
// months up to that day, two pages of consumption in the current one.
class SimPayments
{
public:
    using LogLine = std::function<void(const QString &line)>;
    static constexpr const char *kPayPath = "/sim/pay";

    SimPayments(SimDataSet &data, LogLine log, QDate today = QDate::currentDate());

    // Adds the routes and the pay page; this object must outlive the platform.
    void install(FakePlatform &platform);

    // Pays the QR order `orderId` (a recharge or an open order); false when there is no
    // such unpaid order.
    bool pay(const QString &orderId);

    // The balance of a user in fen.
    qint64 balanceFen(int uiId) const;

    using Payee = SimPayee;

    // Another service's goods bought by balance: false, and nothing taken, when the
    // balance is short; else the money goes to `payee` and a consumption record names
    // `what`.
    bool payFromBalance(int uiId, qint64 fen, const QString &what, const Payee &payee = Payee());
    // Another service's goods paid by QR code: an open order of the user, paid through
    // the pay page or pay(), which then pays `payee` and runs `onPaid`. Returns the order
    // number.
    QString placeOrder(int uiId, int noType, int goodsId, const QString &goodsName, qint64 fen,
                       std::function<void()> onPaid, const Payee &payee = Payee());
    // The address that pays the QR order `orderId`; what its QR code holds.
    QString payUrl(const QString &orderId) const;

    QJsonObject addRechargeInfo(const QJsonObject &params);
    QJsonObject queryRechargeList(const QJsonObject &params) const;
    QJsonObject queryList(const QJsonObject &params) const;
    QJsonObject delNetworkOrders(const QJsonObject &params);
    QJsonObject queryConsumeList(const QJsonObject &params) const;
    QJsonObject toPay(const QJsonObject &params);

private:
    struct Order
    {
        int uiId = 0;
        QJsonObject record;   // as listed: noId, noOrderid, noPayStatus, noStatus, ...
        std::function<void()> onPaid;
        Payee payee;
    };
    struct Recharge
    {
        int uiId = 0;
        qint64 fen = 0;
        QJsonObject record;   // urhId, orderId, urhMoney, urhPayway, urhStatus, createTime
    };
    struct Bill
    {
        int uiId = 0;
        QJsonObject record;
    };

    void seed(QDate today);
    void seedOrders(const QDateTime &start);
    void seedBills(QDate today);
    void setBalanceFen(int uiId, qint64 fen);
    void consume(int uiId, qint64 fen, const QString &what);
    void earn(const Payee &payee, int fromId, qint64 fen);
    bool payRecharge(Recharge &recharge);
    Order *findOrder(const QString &noOrderid);
    Recharge *findRecharge(const QString &orderId);

    SimDataSet &m_data;
    LogLine m_log;
    // The platform installed on, asked for its address when a code is made: it may
    // start listening after the install.
    const FakePlatform *m_platform = nullptr;
    QList<Order> m_orders;      // newest first
    QList<Recharge> m_recharges;
    QList<Bill> m_incomes;
    QList<Bill> m_consumptions;
    int m_lastId = 0;
};
