#pragma once

#include <QDateTime>
#include <QString>

// One row of the bills page's table, whatever the kind of record: when, what (the
// process or the pay way) and how much, in yuan.
struct BillLine
{
    QDateTime createTime;
    QString process;
    double money = 0;
};
