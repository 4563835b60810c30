#pragma once

#include <QString>
#include <QtGlobal>

// The small rules of buying a course, kept apart from the dialog so they are tested
// as values.
namespace PurchaseRules {

// The seller line of the summary: "<nickName>(138****5678) 的"; a phone of fewer than
// eight characters shows as "(****)".
QString sellerText(const QString &nickName, const QString &phone);

// "课程计划：<begin> 至 <end>", each date cut to its first ten characters.
QString planText(const QString &beginDate, const QString &endDate);

// A price in yuan as fen, rounded to the nearest fen; 0 for a negative or non-finite
// price, which no purchase can have.
qint64 fenOf(double yuan);

// What is left to pay once a coupon of `couponFen` is taken off `priceFen`; never
// below 0.
qint64 payableFen(qint64 priceFen, qint64 couponFen);

} // namespace PurchaseRules
