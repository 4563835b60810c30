/*
 * Builds a lesson from one JSON object; a missing cpiId becomes 0, so the default -1 remains just
 * in a lesson never read.
 */
#include "core/CoursePeriodInfo.h"

#include "core/JsonNumber.h"

CoursePeriodInfo CoursePeriodInfo::fromJson(const QJsonObject &lesson)
{
    CoursePeriodInfo info;
    info.cpiId = JsonNumber::toInt(lesson.value("cpiId"));
    info.cpiName = lesson.value("cpiName").toString();
    info.cpiBeginTime = lesson.value("cpiBeginTime").toString();
    info.cpiEndTime = lesson.value("cpiEndTime").toString();
    info.isFreeze = JsonNumber::toInt(lesson.value("isFreeze"));
    return info;
}
