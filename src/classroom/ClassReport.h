#pragma once

#include "classroom/StudentClassStatistics.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The rules of the reports a class sends to the platform when its runner stops it.
// Pure functions; times compare in whole seconds.
class ClassReport
{
public:
    struct Checkin
    {
        QString userCheckin;
        QString isLate;
    };

    // A lesson's planned begin or end as the platform writes it; invalid when it does not read.
    static QDateTime lessonTime(const QString &text);
    // When the teacher ended the class against the lesson's plan: after its end "3"
    // and "1", inside it "2" and "1", before its begin "1" and "0"; nothing when the
    // end falls on the begin or the end itself.
    static std::optional<Checkin> teacherCheckin(const QDateTime &now, const QDateTime &begin, const QDateTime &end);
    // The right answers of a class: a count the platform takes as a decimal number,
    // six significant digits, without decimals when whole.
    static QString rightAnswersText(double rightAnswers);
    // The teacher's report keys this client does not measure, each "0".
    static void addUnmeasuredTeachingKeys(QJsonObject &params);
    // networkStudy/saveByStopClass: the records as one text (compact JSON, keys in
    // ascending order), so the sign covers the text the platform parses.
    static QJsonObject studentsParams(const QList<StudentClassStatistics> &records);
};
