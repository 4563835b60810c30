#pragma once

#include "payments/BillLine.h"

#include <QDateTime>
#include <QJsonObject>

// One recharge record of the bills page (orders/queryRechargeList by `uiId`).
struct RechargeInfo
{
    QDateTime createTime;
    int urhId = 0;
    double urhMoney = 0;   // yuan
    int urhPayway = 0;     // 1 WeChat Pay, 2 Alipay, 3 Apple
    int urhStatus = 0;

    static RechargeInfo fromJson(const QJsonObject &row);
    // A recharge still at status 0 was never paid, and is not listed.
    bool isListed() const { return urhStatus != 0; }
    // The pay way's text stands in the process column.
    BillLine line() const;
};
