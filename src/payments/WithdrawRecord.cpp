/*
 * Turns one JSON row of the withdrawal list into a WithdrawRecord, taking each member from the key
 * of the same name; the time is read on a 24-hour clock.
 */
#include "payments/WithdrawRecord.h"

#include "core/JsonNumber.h"

WithdrawRecord WithdrawRecord::fromRow(const QJsonObject &row)
{
    WithdrawRecord record;
    record.uihId = JsonNumber::toInt(row.value("uihId"));
    record.auditStatus = JsonNumber::toInt(row.value("auditStatus"));
    record.balance = JsonNumber::toDouble(row.value("balance"));
    record.cashGainMoney = JsonNumber::toDouble(row.value("cashGainMoney"));
    record.money = JsonNumber::toDouble(row.value("money"));
    record.createTime = QDateTime::fromString(row.value("createTime").toString(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return record;
}
