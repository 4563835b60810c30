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
    QString assistId;         // assistant ids separated by ","

    // What a price that is missing or no number reads as: never free.
    static constexpr double kUnreadablePrice = -1;

    // One row of a course search reply, of the home window's and of the search page's:
    // numbers come as JSON numbers or decimal texts; other missing keys read as 0 or
    // empty text.
    static CourseInfo fromSearchRow(const QJsonObject &row);
};
