/*
 * Turns one row of a course search reply into a CourseInfo, reading each field by its JSON key.
 * Numbers go through JsonNumber, which takes both forms the platform sends, and the two times are
 * cut to their dates.
 */
#include "CourseInfo.h"

#include "core/JsonNumber.h"

namespace {

// "2026-12-01 00:00:00" → "2026-12-01".
QString datePart(const QJsonValue &value)
{
    // Takes what stands before the first space; a text without a space comes back whole, and a
    // value that is no text gives an empty one.
    return value.toString().section(' ', 0, 0);
}

int integer(const QJsonObject &row, const char *key)
{
    return JsonNumber::toInt(row.value(QLatin1String(key)));
}

} // namespace

CourseInfo CourseInfo::fromSearchRow(const QJsonObject &row)
{
    CourseInfo info;
    info.ciId = integer(row, "ciId");
    info.tiId = integer(row, "tiId");
    info.cjuType = integer(row, "cjuType");
    info.cajStatus = integer(row, "cajStatus");
    info.ciStatus = integer(row, "ciStatus");
    info.ciName = row.value("ciName").toString();
    info.nickName = row.value("nickName").toString();
    info.beginDate = datePart(row.value("ciBeginTime"));
    info.endDate = datePart(row.value("ciEndTime"));
    // A price that is no number must not read as 0: that would make a paid course free.
    info.ciPrice = JsonNumber::toDouble(row.value("ciPrice"), kUnreadablePrice);
    info.ciCoverImg = row.value("ciCoverImg").toString();
    info.markingPrice = JsonNumber::toDouble(row.value("markingPrice"));
    info.tiPhone = row.value("tiPhone").toString();
    info.assistId = row.value("assistId").toString();
    return info;
}
