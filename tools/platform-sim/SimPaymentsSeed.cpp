// The orders and bill records the simulator starts with.
#include "SimPayments.h"

#include <QJsonArray>

namespace {

const QString kTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
constexpr int kTeacher = 1001;
// Two pages of eight rows each side, the second one short.
constexpr int kSeededOrdersPerList = 10;

// Index i pairs a name here with its price in the next array, and the loops pick both with `% 5`,
// so the two must keep five entries each or the divisor must change with them.
const char *const kGoods[] = {"初二数学提高班", "几何入门", "函数专题", "中考冲刺", "英语听说"};
const double kPrices[] = {199, 99.5, 12.5, 0.5, 1280};

} // namespace

// Both halves draw their ids from `m_lastId`, so their order fixes the numbers: with the counter
// at 0 the orders take 1 to 21 and the bills start at 22.
void SimPayments::seed(QDate today)
{
    seedOrders(QDateTime(today, QTime(9, 0)));
    seedBills(today);
}

// Rows are appended newest first, as `m_orders` is kept: row i is i hours older than `start`. From
// 9:00, row 9 falls on midnight and row 10 on 23:00 of the day before.
void SimPayments::seedOrders(const QDateTime &start)
{
    for (int i = 0; i < 2 * kSeededOrdersPerList; ++i) {
        const int id = ++m_lastId;
        // Even rows are open and odd ones completed, ten of each. As five is odd, each of the
        // goods turns up on both sides: the first is open at i = 0 and completed at i = 5.
        const bool isPaid = i % 2 == 1;
        m_orders.append(Order{kTeacher, QJsonObject{{"noId", id},
                                                    {"noType", 1},
                                                    {"noOrderid", QStringLiteral("NO%1").arg(20260000 + id)},
                                                    {"noPayStatus", isPaid ? 1 : 0},
                                                    {"noStatus", isPaid ? 1 : 0},
                                                    {"noGoodsName", QString::fromUtf8(kGoods[i % 5])},
                                                    {"noGoodsId", 2001 + i % 5},
                                                    {"noMoney", kPrices[i % 5]},
                                                    {"createTime", start.addSecs(-3600 * i).toString(kTimeFormat)}},
                              nullptr, Payee()});
    }
    // Paid but not completed: on neither list of the orders page.
    const int id = ++m_lastId;
    // One day before `start` is older than row 19, which lies only 19 hours back, so appending
    // this order last keeps the list newest first.
    m_orders.append(Order{kTeacher, QJsonObject{{"noId", id}, {"noType", 1}, {"noOrderid", QStringLiteral("NO%1").arg(20260000 + id)},
                                                {"noPayStatus", 1}, {"noStatus", 0}, {"noGoodsName", "退款中的课程"},
                                                {"noGoodsId", 2009}, {"noMoney", 30},
                                                {"createTime", start.addDays(-1).toString(kTimeFormat)}},
                          nullptr, Payee()});
}

void SimPayments::seedBills(QDate today)
{
    // Newest first, each month's records together; the current month's on days up to
    // today only.
    for (int monthsBack = 0; monthsBack < 3; ++monthsBack) {
        // The days below are offsets from the first of the month, so the counting back starts
        // there too; from the 31st, addMonths() would land on the last day of a shorter month.
        const QDate month = QDate(today.year(), today.month(), 1).addMonths(-monthsBack);
        const int lastDay = monthsBack == 0 ? today.day() : month.daysInMonth();
        const int consumptions = monthsBack == 0 ? 10 : 3;
        for (int i = 0; i < consumptions + 3; ++i) {
            // Goes back a day per row and wraps round within the days allowed: on the 3rd, rows 0
            // to 3 land on days 3, 2, 1 and 3, and on the 1st they all share that day.
            const QDateTime when(month.addDays(qMax(0, lastDay - 1 - i % lastDay)), QTime(10 + i % 8, 30));
            const QString time = when.toString(kTimeFormat);
            // One id serves the whole round, so in rounds 0 to 2 the consumption, the income and
            // the recharge carry the same number.
            const int id = ++m_lastId;
            if (i < consumptions) {
                // Every fifth one is a free course: no money moved, so no bill line.
                const double money = i % 5 == 4 ? 0 : kPrices[i % 5];
                m_consumptions.append(Bill{kTeacher, QJsonObject{{"uchId", id}, {"createTime", time}, {"uchBlance", 500},
                                                                 {"uchMoney", money},
                                                                 {"uchProcess", QStringLiteral("购买%1").arg(QString::fromUtf8(kGoods[i % 5]))},
                                                                 {"uchType", 1}}});
            }
            if (i < 3) {
                m_incomes.append(Bill{kTeacher, QJsonObject{{"createTime", time}, {"balance", 128.5}, {"description", "课程收入"},
                                                            {"fromId", 1002}, {"money", kPrices[(i + 1) % 5]},
                                                            {"number", 1}, {"type", 2}, {"uihId", id}}});
                // The last of each month was never paid: no bill line either.
                m_recharges.append(Recharge{kTeacher, 0, QJsonObject{{"urhId", id}, {"orderId", QStringLiteral("RS%1").arg(id)},
                                                                      {"urhMoney", i == 0 ? 50 : 20}, {"urhPayway", i + 1},
                                                                      {"urhStatus", i == 2 ? 0 : 1}, {"createTime", time}}});
            }
        }
    }
}
