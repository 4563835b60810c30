#pragma once

#include "PaymentsWorld.h"
#include "SimCalendar.h"

#include "FakeMessageServer/FakeMessageServer.h"
#include "core/Clock.h"
#include "courses/CourseRecord.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QTime>

#include <memory>

class QLabel;

// The course pages' world for a test: the simulator's services over its seed on a fake
// platform (PaymentsWorld), its calendar laid around a fixed day, the clock standing on
// that day, a message server and the single-login watch g_pForOneLogin. reset() gives
// each test a fresh simulator, the user logged in and no recorded requests.
class CoursesWorld
{
public:
    // A Wednesday in a month that starts on a Sunday and so uses six rows.
    static const QDate kToday;

    CoursesWorld();
    ~CoursesWorld();

    bool isReady() const { return m_isReady; }
    void reset(int userId, const QTime &timeOfDay = QTime(10, 0));
    void setTimeOfDay(const QTime &timeOfDay);
    void setToday(const QDate &today, const QTime &timeOfDay = QTime(10, 0));

    // The parameters (without `sign`) of the requests of one method, in order; a request
    // with a wrong sign carries "signInvalid".
    QList<QJsonObject> requests(const QString &service, const QString &method) const;
    // Returns once a request sent now has been answered and delivered: replies to
    // earlier requests have been handled by then.
    bool roundTrip();

    // Course 2001 of the seed as a calendar row gives it: taught by 1001, check-in 501.
    static CourseRecord course2001();
    // Empty when a label shows its whole text in its own font; else what it would need.
    static QString cutOff(QLabel *label);

    PaymentsWorld sim;
    FakeMessageServer messages;
    ManualClock clock{QDateTime(kToday, QTime(10, 0))};
    std::unique_ptr<SimCalendar> calendar;

private:
    bool m_isReady = false;
};
