#pragma once

#include <QJsonObject>
#include <QString>

// One lesson of a course as the platform's lesson list gives it.
struct CoursePeriodInfo
{
    int cpiId = -1;
    QString cpiName;
    QString cpiBeginTime;  // "yyyy-MM-dd hh:mm:ss", as the platform sends it
    QString cpiEndTime;
    int isFreeze = 0;      // 1: the lesson is frozen and cannot be entered

    // One object of the lesson list; `cpiId` and `isFreeze` come as JSON numbers or
    // decimal texts (anything else reads 0), the rest as texts.
    static CoursePeriodInfo fromJson(const QJsonObject &lesson);
};
