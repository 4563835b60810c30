/*
 * Fills a coupon record from one JSON row, joining the course names into a single text; the card
 * pointer stays null.
 */
#include "payments/CouponRecord.h"

#include "core/JsonNumber.h"

#include <QJsonArray>

CouponRecord CouponRecord::fromRow(const QJsonObject &row)
{
    CouponRecord record;
    const QJsonArray courses = row.value("ciName").toArray();
    // A missing ciName, or one that is no array, also reads as an empty array and so counts as a
    // coupon of every course.
    if (courses.isEmpty()) {
        record.courseNames = QStringLiteral("全店");
    } else {
        record.courseNames = courses.first().toString();
        for (int i = 1; i < courses.size(); ++i)
            record.courseNames = QStringLiteral("%1，%2").arg(record.courseNames, courses.at(i).toString());
    }
    record.ncId = JsonNumber::toInt(row.value("ncId"));
    record.ncName = row.value("ncName").toString();
    record.ncType = row.value("ncType").toString();
    record.ncScope = row.value("ncScope").toString();
    record.sucMoney = JsonNumber::toInt(row.value("sucMoney"));
    record.sucStatus = JsonNumber::toInt(row.value("sucStatus"));
    // "2024-05-01 23:59:59" becomes "2024-05-01"; a text without a space is kept whole.
    record.validDate = row.value("validDate").toString().section(QLatin1Char(' '), 0, 0);
    return record;
}
