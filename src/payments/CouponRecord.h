#pragma once

#include <QJsonObject>
#include <QPointer>
#include <QString>

#include "payments/FormCoupon.h"

// One coupon of the user's coupon list.
struct CouponRecord
{
    int ncId = 0;
    QString ncName;
    QString ncType;
    QString courseNames;   // joined with "，"; "全店" for a coupon of every course
    QString ncScope;
    int sucMoney = 0;      // whole yuan
    int sucStatus = 0;     // 1 unused, 2 used, 3 expired
    QString validDate;     // the date part of the platform's value
    // Laid by the coupon page and owned by its table cell, which lets it go when the
    // page lays another page of its list.
    QPointer<FormCoupon> card;

    // One row of coupon/queryUserCouponList; missing numbers read as 0, texts as empty.
    static CouponRecord fromRow(const QJsonObject &row);
};
