// The withdrawal page's records of the last one, two or three months.
#include "payments/Withdraw.h"
#include "ui_Withdraw.h"

#include "core/Clock.h"
#include "core/LoginState.h"
#include "core/Money.h"
#include "core/PlatformRequest.h"
#include "payments/PaymentRequests.h"
#include "payments/PlainTable.h"
#include "payments/WithdrawRules.h"

#include <QHeaderView>
#include <QJsonArray>

namespace {

constexpr int kRecordColumnWidth = 196;
constexpr int kRecordRowHeight = 55;
// Must equal the text WithdrawRules::auditText returns for status 1: ShowRecordTable compares the
// two to find frozen amounts.
const QString kAuditing = QStringLiteral("审核中");

// Returns a new item without an owner; the table takes it over in setItem and deletes it later.
QTableWidgetItem *cell(const QString &text, const QColor &colour)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("黑体"), 11);
    font.setBold(false);
    item->setFont(font);
    item->setForeground(colour);
    return item;
}

} // namespace

void Withdraw::setUpRecordTable()
{
    // Matches the columns 0 to 4 that ShowRecordTable fills.
    ui->tableWidget->setColumnCount(5);
    PlainTable::setUp(ui->tableWidget, kRecordColumnWidth, kRecordRowHeight);
    // Three months of records may be more than the page holds.
    ui->tableWidget->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// Asks for the records from the range's first day up to today. On 2024-05-31 id 0 sends 2024-04-30
// as beginDate, since April has no 31st day, and 2024-05-31 as endDate.
void Withdraw::slot_query_withdraw_info(int nIndex)
{
    const QDate today = Clock::today();
    PlatformRequest(QStringLiteral("mbs"), QStringLiteral("orders"), QStringLiteral("queryWithdrawList"),
                    {{"beginDate", WithdrawRules::rangeBegin(today, nIndex).toString("yyyy-MM-dd")},
                     {"endDate", today.toString("yyyy-MM-dd")},
                     {"isFz", "0"},
                     {"type", "2"},
                     {"flag", "1"},
                     {"uiId", QString::number(g_nUserId)}})
        .send(this, &Withdraw::slot_query_withdraw_record_reply_finished);
}

void Withdraw::slot_query_withdraw_record_reply_finished(QJsonObject obj, void *)
{
    // Returning before the clear keeps the old records and table when the reply is not a list.
    if (!PaymentRequests::isListReply(obj))
        return;
    m_records.clear();
    for (const QJsonValue &row : obj.value("body").toObject().value("rows").toArray())
        m_records << WithdrawRecord::fromRow(row.toObject());
    ShowRecordTable();
}

// Rebuilds the whole table from m_records, and shows the placeholder page when there are none.
void Withdraw::ShowRecordTable()
{
    QTableWidget *table = ui->tableWidget;
    // Deletes the old items but keeps the table's size, so the row count is set anew right after.
    table->clear();
    table->setRowCount(m_records.size());
    ui->stackedWidgetPlaceHolder->setCurrentWidget(m_records.isEmpty() ? ui->pagePlaceHolder : ui->pageRecordData);
    const QColor grey(111, 111, 111);
    for (int row = 0; row < m_records.size(); ++row) {
        const WithdrawRecord &record = m_records.at(row);
        const QString state = WithdrawRules::auditText(record.auditStatus);
        // A request under review is marked as frozen: with status 1 the amount gets 【冻结】 appended
        // and turns red, while the other cells stay grey. Any other status shows the plain amount.
        const bool isFrozen = state == kAuditing;
        QString money = Money::amountText(record.money);
        if (isFrozen)
            money += QStringLiteral("【冻结】");
        // An invalid time gives an empty cell.
        table->setItem(row, 0, cell(record.createTime.isValid() ? record.createTime.toString("yyyy-MM-dd hh:mm:ss")
                                                                : QString(), grey));
        table->setItem(row, 1, cell(state, grey));
        table->setItem(row, 2, cell(money, isFrozen ? QColor(255, 0, 0) : grey));
        table->setItem(row, 3, cell(Money::amountText(record.cashGainMoney), grey));
        table->setItem(row, 4, cell(Money::amountText(record.balance), grey));
    }
}
