/*
 * Copies one lesson object into a CoursePeriodInfo, keeping the times as sent; missing keys read
 * as 0 or empty text.
 */
#include "courses/CoursePeriodInfo.h"

CoursePeriodInfo CoursePeriodInfo::fromJson(const QJsonObject &lesson)
{
    CoursePeriodInfo info;
    info.cpiId = lesson.value("cpiId").toInt();
    info.cpiName = lesson.value("cpiName").toString();
    info.cpiBeginTime = lesson.value("cpiBeginTime").toString();
    info.cpiEndTime = lesson.value("cpiEndTime").toString();
    info.isFreeze = lesson.value("isFreeze").toInt();
    return info;
}
