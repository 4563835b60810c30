#pragma once

#include <QDate>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

class FakePlatform;
class SimDataSet;

// The course calendar and the daily check-in of the simulator (path rms). Every course
// has lesson days in the month the simulator started in, spread around that day and all
// on it, so the month shows taught, attended and both kinds of day for a user who
// teaches one course and attends another (孙同学 and 马同学 of the seed tutor each other):
// course/queryDateList (the user's lesson days as stuDateSet and teacherDateSet; an
// assistant counts as teaching), course/queryMyCourseList for a span of days (the
// user's courses with a lesson in it, by cjuType and page) or without days for the
// my-course list (every course of the user, also by `type`: 1 taught, 2 another's, and
// by `status`: the progress), and
// courseCheckin/queryClockRecord and userClock over the seed's "checkIn" of a course
// (ccId, the daily window, check-in counts). Check-ins last until the simulator ends.
class SimCalendar
{
public:
    explicit SimCalendar(const SimDataSet &data, QDate today = QDate::currentDate());

    void install(FakePlatform &platform);

    QJsonObject queryDateList(const QJsonObject &params) const;
    QJsonObject queryMyCourseList(const QJsonObject &params) const;
    QJsonObject queryClockRecord(const QJsonObject &params) const;
    QJsonObject userClock(const QJsonObject &params);

    // The days on which course ciId has a lesson, in order.
    QList<QDate> lessonDays(int ciId) const { return m_lessonDays.value(ciId); }

private:
    QJsonObject dayRow(const QJsonObject &course, int uiId) const;
    QJsonObject courseOfCheckIn(int ccId) const;
    int clockCount(const QJsonObject &course, int uiId) const;

    const SimDataSet &m_data;
    QDate m_today;
    QHash<int, QList<QDate>> m_lessonDays;     // by ciId
    QSet<QString> m_clockedToday;              // "uiId/ccId"
    QHash<QString, int> m_clocks;              // "uiId/ccId": check-ins made here
};
