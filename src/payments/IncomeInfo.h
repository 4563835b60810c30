#pragma once

#include "payments/BillLine.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

// One income record of the bills page (orders/queryConsumeList by `earnerId`).
struct IncomeInfo
{
    QDateTime createTime;
    double balance = 0;   // yuan
    QString description;
    int fromId = 0;
    double money = 0;     // yuan
    int number = 0;
    int type = 0;
    int uihId = 0;

    // A value of the wrong JSON type reads as 0 or empty.
    static IncomeInfo fromJson(const QJsonObject &row);
    // Every income record is listed.
    bool isListed() const { return true; }
    BillLine line() const { return BillLine{createTime, description, money}; }
};
