/*
 * Turns one row of a search reply into a CourseInfo value, cutting times to their date and taking
 * prices as JSON numbers or texts.
 */
#include "CourseInfo.h"

namespace {

// "2026-12-01 00:00:00" → "2026-12-01".
QString datePart(const QJsonValue &value)
{
    return value.toString().section(' ', 0, 0);
}

// Numbers come as JSON numbers or as decimal texts.
double number(const QJsonValue &value)
{
    // A text such as "99.50" gives 99.5; a text that is no number, a null and a missing key give
    // 0.
    return value.isString() ? value.toString().toDouble() : value.toDouble();
}

} // namespace

CourseInfo CourseInfo::fromSearchRow(const QJsonObject &row)
{
    CourseInfo info;
    info.ciId = row.value("ciId").toInt();
    info.tiId = row.value("tiId").toInt();
    info.cjuType = row.value("cjuType").toInt();
    info.cajStatus = row.value("cajStatus").toInt();
    info.ciStatus = row.value("ciStatus").toInt();
    info.ciName = row.value("ciName").toString();
    info.nickName = row.value("nickName").toString();
    // A time that is missing or not a text leaves the date empty.
    info.beginDate = datePart(row.value("ciBeginTime"));
    info.endDate = datePart(row.value("ciEndTime"));
    info.ciPrice = number(row.value("ciPrice"));
    info.ciCoverImg = row.value("ciCoverImg").toString();
    info.markingPrice = number(row.value("markingPrice"));
    info.tiPhone = row.value("tiPhone").toString();
    return info;
}
