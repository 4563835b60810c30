/*
 * Builds the string values that the end-of-class reports carry, from lesson times, answer counts
 * and student records, without keeping any state.
 */
#include "classroom/ClassReport.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

const char kLessonTimeFormat[] = "yyyy-MM-dd hh:mm:ss";

const char *const kUnmeasuredTeaching[] = {"wordUseTime", "videosUseTime", "forbidTimes", "forbidTime",
                                           "removeTimes", "removeTotal", "impowerTimes", "impowerTotal",
                                           "impowerTime", "desktopTimes", "desktopTime", "blackbroadTimes",
                                           "blackbroadTime"};

} // namespace

QDateTime ClassReport::lessonTime(const QString &text)
{
    // The text names no time zone, so it is read as local time.
    return QDateTime::fromString(text, kLessonTimeFormat);
}

std::optional<ClassReport::Checkin> ClassReport::teacherCheckin(const QDateTime &now, const QDateTime &begin,
                                                                const QDateTime &end)
{
    // Fractions are dropped: 0.4 seconds past the planned end still equals it and yields nothing.
    const qint64 t = now.toSecsSinceEpoch();
    const qint64 b = begin.toSecsSinceEpoch();
    const qint64 e = end.toSecsSinceEpoch();
    if (t > e)
        return Checkin{"3", "1"};
    if (t > b && t < e)
        return Checkin{"2", "1"};
    if (t < b)
        return Checkin{"1", "0"};
    return std::nullopt;
}

QString ClassReport::rightAnswersText(double rightAnswers)
{
    // The 'g' format drops trailing zeros: 3.0 gives "3", 2.5 gives "2.5".
    return QString::number(rightAnswers, 'g', 6);
}

void ClassReport::addUnmeasuredTeachingKeys(QJsonObject &params)
{
    // insert() replaces an existing key, so a real value under one of these must be set after this
    // call.
    for (const char *key : kUnmeasuredTeaching)
        params.insert(key, "0");
}

QJsonObject ClassReport::studentsParams(const QList<StudentClassStatistics> &records)
{
    QJsonArray list;
    for (const StudentClassStatistics &record : records)
        list.append(record.toObject());
    // With no records the text is "[]", not an empty string.
    return {{"networkStudyStatisList", QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact))}};
}
