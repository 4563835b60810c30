/*
 * Builds CourseRecord values from the rows of two lists. commonFields reads what both share, then
 * fromListRow and fromDayRow add their own fields; what a list does not fill keeps its default
 * from the struct. Numbers go through JsonNumber, so a decimal text counts as a number.
 */
#include "courses/CourseRecord.h"

#include "core/JsonNumber.h"

namespace {

int integer(const QJsonObject &row, const char *key)
{
    return JsonNumber::toInt(row.value(QLatin1String(key)));
}

QString text(const QJsonObject &row, const char *key)
{
    return row.value(QLatin1String(key)).toString();
}

// "2026-12-01 00:00:00" → "2026-12-01".
QString datePart(const QJsonObject &row, const char *key)
{
    // A text without a blank comes back whole, a missing one empty.
    return text(row, key).section(' ', 0, 0);
}

// The fields both lists fill alike.
CourseRecord commonFields(const QJsonObject &row)
{
    CourseRecord record;
    record.ciId = integer(row, "ciId");
    record.tiId = integer(row, "tiId");
    record.cjuType = integer(row, "cjuType");
    record.ciName = text(row, "ciName");
    record.nickName = text(row, "nickName");
    record.ciCoverImg = text(row, "ciCoverImg");
    record.courseDoitStatus = integer(row, "courseDoitStatus");
    // Read through checkInIdOf so that null becomes -1 and not 0.
    record.ccId = CourseRecord::checkInIdOf(row);
    record.isCheck = integer(row, "isCheck");
    record.isInClass = integer(row, "isInClass");
    return record;
}

} // namespace

CourseRecord CourseRecord::fromListRow(const QJsonObject &row)
{
    CourseRecord record = commonFields(row);
    // The time of day is kept here, unlike in fromDayRow.
    record.ciBeginTime = text(row, "ciBeginTime");
    record.ciEndTime = text(row, "ciEndTime");
    record.ciPrice = JsonNumber::toDouble(row.value("ciPrice"));
    record.branchPrice = JsonNumber::toDouble(row.value("branchPrice"));
    record.niId = integer(row, "niId");
    record.ciFrom = integer(row, "ciFrom");
    record.studentTotal = integer(row, "studentTotal");
    record.ciTags = text(row, "ciTags");
    return record;
}

CourseRecord CourseRecord::fromDayRow(const QJsonObject &row)
{
    CourseRecord record = commonFields(row);
    // Overwrites nothing from commonFields, which leaves both times to its callers. Prices, tags
    // and studentTotal stay at their defaults in a calendar record.
    record.ciBeginTime = datePart(row, "ciBeginTime");
    record.ciEndTime = datePart(row, "ciEndTime");
    record.assistId = text(row, "assistId");
    return record;
}

int CourseRecord::checkInIdOf(const QJsonObject &row)
{
    const QJsonValue value = row.value("ccId");
    // A missing key yields an undefined value, for which isNull() is false, so it goes on to toInt
    // and gives 0; only an explicit null means -1.
    return value.isNull() ? -1 : JsonNumber::toInt(value);
}
