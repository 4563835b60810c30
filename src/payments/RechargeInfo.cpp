/*
 * Reads one recharge row and turns it into a line for the bills page. fromJson() keeps rows of any
 * status; leaving out unpaid ones is up to the caller, through isListed().
 */
#include "payments/RechargeInfo.h"

#include "payments/WalletRecordReading.h"
#include "payments/PayWays.h"

RechargeInfo RechargeInfo::fromJson(const QJsonObject &row)
{
    RechargeInfo recharge;
    recharge.createTime = WalletRecordReading::time(row, "createTime");
    recharge.urhId = WalletRecordReading::integer(row, "urhId");
    recharge.urhMoney = WalletRecordReading::amount(row, "urhMoney");
    recharge.urhPayway = WalletRecordReading::integer(row, "urhPayway");
    recharge.urhStatus = WalletRecordReading::integer(row, "urhStatus");
    return recharge;
}

BillLine RechargeInfo::line() const
{
    // An unknown pay way still gives a line, with an empty text.
    return BillLine{createTime, PayWays::rechargeRecordText(urhPayway), urhMoney};
}
