/*
 * Simulates paying: orders and recharges wait in lists until they are paid by opening their pay
 * address or, for orders, from the balance. Amounts are reckoned in whole fen, while records and
 * the data set hold yuan, so values are converted at each border. A payment marks its order and
 * leaves a consumption record; a payee also gets the money and an income record. One counter
 * numbers orders, recharges, consumptions and incomes alike. Lists grow at the front, so replies
 * show what was added last first. Balances live in the data set and are read afresh for each step.
 */
#include "SimPayments.h"

#include "SimDataSet.h"

#include "FakePlatform/FakePlatform.h"
#include "core/Money.h"

#include <QJsonArray>
#include <QUrlQuery>
#include <QtMath>

#include <algorithm>
#include <limits>

namespace {

// Used both to write `createTime` and to read it back in inPeriod, so the two must stay the same.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
constexpr qint64 kFenPerYuan = 100;
// The income records' `type` of a sale, as the seed's course incomes carry it.
constexpr int kSaleIncome = 2;

// Parameters carry numbers as strings; a missing or unreadable one becomes 0.
int idParam(const QJsonObject &params, const char *key)
{
    return params.value(QLatin1String(key)).toString().toInt();
}

double yuanOf(qint64 fen)
{
    return double(fen) / kFenPerYuan;
}

// Rounds instead of cutting: 0.29 yuan times 100 lies just below 29 as a double and would lose a
// fen.
qint64 fenOf(double yuan)
{
    return qRound64(yuan * kFenPerYuan);
}

// The records of `records` made between the dates of the query, both days included.
template <typename Record>
QJsonArray inPeriod(const QList<Record> &records, int uiId, const QJsonObject &params)
{
    // A missing or unreadable date is invalid, and the check below then lets no record through.
    const QDate begin = QDate::fromString(params.value("beginDate").toString(), Qt::ISODate);
    const QDate end = QDate::fromString(params.value("endDate").toString(), Qt::ISODate);
    QJsonArray rows;
    for (const Record &entry : records) {
        // Only the day is compared, so with the same begin and end date a record from 23:59 of
        // that day is still listed.
        const QDate day = QDateTime::fromString(entry.record.value("createTime").toString(), kTimeFormat).date();
        if (entry.uiId == uiId && begin.isValid() && end.isValid() && day >= begin && day <= end)
            rows.append(entry.record);
    }
    return rows;
}

// Answers with all rows at once, hence a single page.
QJsonObject rowsReply(const QJsonArray &rows)
{
    return FakePlatform::okReply(QJsonObject{{"rows", rows}, {"totalPages", 1}});
}

} // namespace

SimPayments::SimPayments(SimDataSet &data, LogLine log, QDate today)
    : m_data(data), m_log(std::move(log))
{
    seed(today);
}

void SimPayments::install(FakePlatform &platform)
{
    // Kept because payUrl asks for the host and port each time an address is built.
    m_platform = &platform;
    // The handler is `auto` because some of the methods are const and some are not, which makes
    // their pointers different types.
    const auto route = [&platform, this](const char *method, auto handler) {
        platform.addRoute("mbs", "orders", method,
                          [this, handler](const QJsonObject &params) { return (this->*handler)(params); });
    };
    route("addRechargeInfo", &SimPayments::addRechargeInfo);
    route("queryRechargeList", &SimPayments::queryRechargeList);
    route("queryList", &SimPayments::queryList);
    route("delNetworkOrders", &SimPayments::delNetworkOrders);
    route("queryConsumeList", &SimPayments::queryConsumeList);
    route("toPay", &SimPayments::toPay);
    // Opening the address is the payment. A second visit finds the order paid, changes nothing and
    // shows the other text.
    platform.addGetRoute(kPayPath, [this](const QUrlQuery &query) {
        const QString orderId = query.queryItemValue("order");
        const bool isPaid = pay(orderId);
        return FakeReply::raw((isPaid ? QStringLiteral("订单 %1 已支付\n") : QStringLiteral("订单 %1 不存在或已支付\n"))
                                  .arg(orderId)
                                  .toUtf8(),
                              "text/plain; charset=utf-8");
    });
}

// Builds the address that the pay route answers; the order id in the query is what pay() looks up.
// Before install() there is no platform and the host part stays empty.
QString SimPayments::payUrl(const QString &orderId) const
{
    const QString host = m_platform ? m_platform->hostAndPort() : QString();
    return QStringLiteral("http://%1%2?order=%3").arg(host, QLatin1String(kPayPath), orderId);
}

// The balance is stored in yuan under `blance`; going through this method and setBalanceFen keeps
// sums in whole fen.
qint64 SimPayments::balanceFen(int uiId) const
{
    return fenOf(m_data.user(uiId).value("blance").toDouble());
}

void SimPayments::setBalanceFen(int uiId, qint64 fen)
{
    m_data.updateUser(uiId, QJsonObject{{"blance", yuanOf(fen)}});
}

// Only opens the order: the balance grows in payRecharge, once the address is opened. The checks
// come before the counter is raised, so a refused request uses up no id.
QJsonObject SimPayments::addRechargeInfo(const QJsonObject &params)
{
    const int uiId = idParam(params, "uiId");
    const QString amount = params.value("urhMoney").toString();
    const int payway = idParam(params, "urhPayway");
    qint64 fen = 0;
    if (m_data.user(uiId).isEmpty())
        return FakePlatform::errorReply(QStringLiteral("用户不存在"));
    // Text that does not parse, an amount above the limit and zero are all refused alike.
    if (!Money::parseYuan(amount, std::numeric_limits<qint32>::max(), &fen) || fen == 0)
        return FakePlatform::errorReply(QStringLiteral("充值金额有误"));
    if (payway != 1 && payway != 2)
        return FakePlatform::errorReply(QStringLiteral("支付方式有误"));
    Recharge recharge;
    recharge.uiId = uiId;
    recharge.fen = fen;
    const int id = ++m_lastId;
    const QString orderId = QStringLiteral("RC%1").arg(id);
    // `urhStatus` 0 means unpaid; the status query hides the order until payRecharge sets it to 1.
    recharge.record = QJsonObject{{"urhId", id},
                                  {"orderId", orderId},
                                  {"urhMoney", yuanOf(fen)},
                                  {"urhPayway", payway},
                                  {"urhStatus", 0},
                                  {"createTime", QDateTime::currentDateTime().toString(kTimeFormat)}};
    m_recharges.prepend(recharge);
    const QString url = payUrl(orderId);
    if (m_log)
        m_log(QStringLiteral("recharge order %1 of %2 for %3 yuan: pay at %4").arg(orderId).arg(uiId).arg(amount, url));
    return FakePlatform::okReply(QJsonObject{{"orderId", orderId}, {"qrCode", url}});
}

QJsonObject SimPayments::queryRechargeList(const QJsonObject &params) const
{
    // The presence of `orderId` chooses the kind of query; user and dates are then ignored. An
    // unpaid order and an unknown one both give an empty list.
    if (params.contains("orderId")) {
        // The status of one recharge order: listed once it is paid.
        QJsonArray rows;
        for (const Recharge &recharge : m_recharges) {
            if (recharge.record.value("orderId").toString() == params.value("orderId").toString()
                && recharge.record.value("urhStatus").toInt() != 0)
                rows.append(recharge.record);
        }
        return rowsReply(rows);
    }
    // The list by period has no status filter, so open recharges appear in it too.
    return rowsReply(inPeriod(m_recharges, idParam(params, "uiId"), params));
}

QJsonObject SimPayments::queryList(const QJsonObject &params) const
{
    if (params.contains("noOrderid")) {
        // The status of one QR order, an open order or a recharge: listed once paid.
        const QString orderId = params.value("noOrderid").toString();
        QJsonArray rows;
        for (const Order &order : m_orders) {
            if (order.record.value("noOrderid").toString() == orderId && order.record.value("noPayStatus").toInt() != 0)
                rows.append(order.record);
        }
        // A paid recharge is answered with an order's keys, so one status query serves both kinds
        // of QR code.
        for (const Recharge &recharge : m_recharges) {
            if (recharge.record.value("orderId").toString() == orderId && recharge.record.value("urhStatus").toInt() != 0)
                rows.append(QJsonObject{{"noOrderid", orderId}, {"noPayStatus", 1}});
        }
        return rowsReply(rows);
    }
    // Without an order id the user's orders are listed whatever their status or date.
    const int uiId = idParam(params, "uiId");
    QJsonArray rows;
    for (const Order &order : m_orders) {
        if (order.uiId == uiId)
            rows.append(order.record);
    }
    return rowsReply(rows);
}

// Deletes by `noId`, the number, not by the order id text. Consumption and income records of the
// order stay.
QJsonObject SimPayments::delNetworkOrders(const QJsonObject &params)
{
    const int noId = idParam(params, "noId");
    const auto order = std::find_if(m_orders.begin(), m_orders.end(), [noId](const Order &entry) {
        return entry.record.value("noId").toInt() == noId;
    });
    if (order == m_orders.end())
        return FakePlatform::errorReply(QStringLiteral("订单不存在"));
    m_orders.erase(order);
    // Answers from the parameter, as the iterator is no longer valid after the erase.
    return FakePlatform::okReply(QJsonObject{{"noId", noId}});
}

// The same records seen from two sides: `earnerId` asks for incomes, otherwise `consumerId` asks
// for spending.
QJsonObject SimPayments::queryConsumeList(const QJsonObject &params) const
{
    if (params.contains("earnerId"))
        return rowsReply(inPeriod(m_incomes, idParam(params, "earnerId"), params));
    return rowsReply(inPeriod(m_consumptions, idParam(params, "consumerId"), params));
}

QJsonObject SimPayments::toPay(const QJsonObject &params)
{
    // The parameter is called `noOrderNo` but is compared with the records' `noOrderid`.
    Order *order = findOrder(params.value("noOrderNo").toString());
    if (!order || order->record.value("noPayStatus").toInt() != 0)
        return FakePlatform::errorReply(QStringLiteral("订单不存在或已支付"));
    const qint64 price = fenOf(order->record.value("noMoney").toDouble());
    const QString payType = params.value("payType").toString();
    // Types 1 and 2 only hand out the address; the order stays open until pay() is called for it.
    if (payType == QLatin1String("1") || payType == QLatin1String("2")) {
        const QString orderId = order->record.value("noOrderid").toString();
        if (m_log)
            m_log(QStringLiteral("order %1 of %2: pay at %3").arg(orderId).arg(order->uiId).arg(payUrl(orderId)));
        return FakePlatform::okReply(QJsonObject{{"orderId", orderId}, {"qrCode", payUrl(orderId)}});
    }
    if (payType != QLatin1String("3"))
        return FakePlatform::errorReply(QStringLiteral("支付方式有误"));
    // This must come before the order is marked: with too small a balance it stays open and can be
    // tried again.
    if (!payFromBalance(order->uiId, price, order->record.value("noGoodsName").toString()))
        return FakePlatform::errorReply(QStringLiteral("余额不足，请先充值"));
    order->record.insert("noPayStatus", 1);
    order->record.insert("noStatus", 1);
    return FakePlatform::okReply(QJsonObject{{"noOrderid", order->record.value("noOrderid")}});
}

// Only writes the record and takes no money. It notes the balance as it is now, so payFromBalance
// lowers the balance first: 50 yuan less 12.5 is recorded as 37.5. For a QR payment the balance is
// unchanged, as the money comes from outside.
void SimPayments::consume(int uiId, qint64 fen, const QString &what)
{
    const int id = ++m_lastId;
    m_consumptions.prepend(Bill{uiId, QJsonObject{{"uchId", id},
                                                  {"createTime", QDateTime::currentDateTime().toString(kTimeFormat)},
                                                  {"uchBlance", yuanOf(balanceFen(uiId))},
                                                  {"uchMoney", yuanOf(fen)},
                                                  {"uchProcess", QStringLiteral("购买%1").arg(what)},
                                                  {"uchType", 1}}});
}

bool SimPayments::pay(const QString &orderId)
{
    // Recharges are looked up first; the id of a recharge never reaches the orders below.
    if (Recharge *recharge = findRecharge(orderId))
        return payRecharge(*recharge);
    Order *order = findOrder(orderId);
    if (!order || order->record.value("noPayStatus").toInt() != 0)
        return false;
    // Marked as paid before `onPaid` runs, so that a query or a further pay() from there sees the
    // order settled.
    order->record.insert("noPayStatus", 1);
    order->record.insert("noStatus", 1);
    const qint64 fen = fenOf(order->record.value("noMoney").toDouble());
    consume(order->uiId, fen, order->record.value("noGoodsName").toString());
    earn(order->payee, order->uiId, fen);
    // An order may come without a callback.
    if (order->onPaid)
        order->onPaid();
    return true;
}

// A balance equal to the price is enough. When it is short, false is returned before anything
// changes; otherwise the money is taken first, since consume() records what is left.
bool SimPayments::payFromBalance(int uiId, qint64 fen, const QString &what, const Payee &payee)
{
    if (balanceFen(uiId) < fen)
        return false;
    setBalanceFen(uiId, balanceFen(uiId) - fen);
    consume(uiId, fen, what);
    earn(payee, uiId, fen);
    return true;
}

void SimPayments::earn(const Payee &payee, int fromId, qint64 fen)
{
    // Nobody earns from himself: a teacher buying his own course pays the platform.
    if (payee.uiId == 0 || payee.uiId == fromId || fen == 0 || m_data.user(payee.uiId).isEmpty())
        return;
    // Comes before the record below, whose `balance` is read again and must include this payment.
    setBalanceFen(payee.uiId, balanceFen(payee.uiId) + fen);
    // The income shown beside the balance follows the income records.
    const qint64 income = fenOf(m_data.user(payee.uiId).value("userIncome").toDouble());
    m_data.updateUser(payee.uiId, QJsonObject{{"userIncome", yuanOf(income + fen)}});
    m_incomes.prepend(Bill{payee.uiId, QJsonObject{{"createTime", QDateTime::currentDateTime().toString(kTimeFormat)},
                                                   {"balance", yuanOf(balanceFen(payee.uiId))},
                                                   {"description", payee.description},
                                                   {"fromId", fromId},
                                                   {"money", yuanOf(fen)},
                                                   {"number", 1},
                                                   {"type", kSaleIncome},
                                                   {"uihId", ++m_lastId}}});
}

// Opens an unpaid order and returns its id; `onPaid` is kept with it for pay() to call. The price
// is given in fen but stored in yuan, and toPay and pay() convert it back.
QString SimPayments::placeOrder(int uiId, int noType, int goodsId, const QString &goodsName, qint64 fen,
                                std::function<void()> onPaid, const Payee &payee)
{
    const int id = ++m_lastId;
    // The number is a sum, not joined text: id 7 gives NO20260007.
    const QString orderId = QStringLiteral("NO%1").arg(20260000 + id);
    m_orders.prepend(Order{uiId,
                           QJsonObject{{"noId", id},
                                       {"noType", noType},
                                       {"noOrderid", orderId},
                                       {"noPayStatus", 0},
                                       {"noStatus", 0},
                                       {"noGoodsName", goodsName},
                                       {"noGoodsId", goodsId},
                                       {"noMoney", yuanOf(fen)},
                                       {"createTime", QDateTime::currentDateTime().toString(kTimeFormat)}},
                           std::move(onPaid), payee});
    if (m_log)
        m_log(QStringLiteral("order %1 of %2 for %3: pay at %4").arg(orderId).arg(uiId).arg(goodsName, payUrl(orderId)));
    return orderId;
}

// Credits a recharge once: the status check turns away a second payment before the balance is
// touched.
bool SimPayments::payRecharge(Recharge &recharge)
{
    if (recharge.record.value("urhStatus").toInt() != 0)
        return false;
    setBalanceFen(recharge.uiId, balanceFen(recharge.uiId) + recharge.fen);
    recharge.record.insert("urhStatus", 1);
    // The time of payment replaces that of the order, so from now on queries by period find the
    // recharge under the day it was paid.
    recharge.record.insert("createTime", QDateTime::currentDateTime().toString(kTimeFormat));
    if (m_log)
        m_log(QStringLiteral("recharge order %1 paid").arg(recharge.record.value("orderId").toString()));
    return true;
}

// Points into the list itself so that callers can change the order; use it before the list next
// grows or shrinks. Null when no order has the id.
SimPayments::Order *SimPayments::findOrder(const QString &noOrderid)
{
    for (Order &order : m_orders) {
        if (order.record.value("noOrderid").toString() == noOrderid)
            return &order;
    }
    return nullptr;
}

// As findOrder, for recharges: pay() needs the stored entry, since payRecharge changes its status.
SimPayments::Recharge *SimPayments::findRecharge(const QString &orderId)
{
    for (Recharge &recharge : m_recharges) {
        if (recharge.record.value("orderId").toString() == orderId)
            return &recharge;
    }
    return nullptr;
}
