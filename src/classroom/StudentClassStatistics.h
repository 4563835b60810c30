#pragma once

#include <QJsonObject>
#include <QString>

// One student's part in a class as the platform keeps it when the class ends.
struct StudentClassStatistics
{
    int niId = 0;              // online school
    int uiId = 0;
    QString nssUsername;       // the name of the member row
    QString nssPhone;          // the full number kept by the member row
    int ciId = 0;
    QString ciName;
    int cpiId = 0;
    QString cpiName;
    int realTime = 0;          // seconds present
    int userCheckin = 3;       // 1 left before the lesson began, 2 during it, 3 after it
    int isLate = 1;
    int handsupTimes = 0;
    int answerTimes = 0;       // answers given
    int answerRightPersents = 0;  // right answers, a count
    int awardTimes = 0;

    // The record as the platform takes it: every value a string, with the keys the
    // client does not measure sent as "0".
    QJsonObject toObject() const;
};
