/*
 * Builds an income record from one JSON row, reading each field through WalletRecordReading under
 * the key of the same name. The reader is chosen by field type, so changing a type means changing
 * its reader.
 */
#include "payments/IncomeInfo.h"

#include "payments/WalletRecordReading.h"

IncomeInfo IncomeInfo::fromJson(const QJsonObject &row)
{
    IncomeInfo income;
    income.createTime = WalletRecordReading::time(row, "createTime");
    income.balance = WalletRecordReading::amount(row, "balance");
    income.description = WalletRecordReading::text(row, "description");
    income.fromId = WalletRecordReading::integer(row, "fromId");
    income.money = WalletRecordReading::amount(row, "money");
    income.number = WalletRecordReading::integer(row, "number");
    income.type = WalletRecordReading::integer(row, "type");
    income.uihId = WalletRecordReading::integer(row, "uihId");
    return income;
}
