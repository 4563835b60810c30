#pragma once

#include <QDateTime>
#include <QJsonObject>

// One withdrawal request as the record list shows it.
struct WithdrawRecord
{
    int uihId = 0;
    int auditStatus = 0;     // 1 under review, 2 reviewed, 3 refused
    double balance = 0;      // yuan: the account amount
    double cashGainMoney = 0; // yuan: the amount received
    double money = 0;        // yuan: the amount asked for
    QDateTime createTime;    // invalid when the row's text is missing or malformed

    // One row of orders/queryWithdrawList; missing numbers read as 0.
    static WithdrawRecord fromRow(const QJsonObject &row);
};
