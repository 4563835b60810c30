#pragma once

#include <QJsonObject>
#include <QString>

// A course as a search finds it and a course card shows it.
struct CourseInfo
{
    int ciId = 0;
    int tiId = 0;
    int cjuType = 0;          // the user's join type
    int cajStatus = 0;        // the user's application state
    int ciStatus = 0;
    QString ciName;
    QString nickName;         // the teacher
    QString beginDate;        // "yyyy-MM-dd"
    QString endDate;
    double ciPrice = 0;       // yuan
    QString ciCoverImg;
    double markingPrice = 0;  // yuan
    QString tiPhone;
    QString assistId;         // left empty by searches

    // One row of a course search reply; missing keys read as 0 or empty text.
    static CourseInfo fromSearchRow(const QJsonObject &row);
};
