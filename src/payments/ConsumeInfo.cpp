/*
 * Builds a consumption record from one row through the shared wallet readers, picked by field
 * type, so the conversion rules stay there; isListed() and line() then work on the values filled
 * in here.
 */
#include "payments/ConsumeInfo.h"

#include "payments/WalletRecordReading.h"

ConsumeInfo ConsumeInfo::fromJson(const QJsonObject &row)
{
    ConsumeInfo consume;
    consume.uchId = WalletRecordReading::integer(row, "uchId");
    consume.createTime = WalletRecordReading::time(row, "createTime");
    consume.uchBlance = WalletRecordReading::amount(row, "uchBlance");
    consume.uchMoney = WalletRecordReading::amount(row, "uchMoney");
    consume.uchProcess = WalletRecordReading::text(row, "uchProcess");
    consume.uchType = WalletRecordReading::integer(row, "uchType");
    return consume;
}
