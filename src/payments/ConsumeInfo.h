#pragma once

#include "payments/BillLine.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

// One consumption record of the bills page (orders/queryConsumeList by `consumerId`).
struct ConsumeInfo
{
    int uchId = 0;
    QDateTime createTime;
    double uchBlance = 0;   // yuan
    double uchMoney = 0;    // yuan
    QString uchProcess;
    int uchType = 0;

    static ConsumeInfo fromJson(const QJsonObject &row);
    // Only what cost something is listed.
    bool isListed() const { return uchMoney > 0; }
    BillLine line() const { return BillLine{createTime, uchProcess, uchMoney}; }
};
