#pragma once

#include <QDate>
#include <QWidget>

class QCalendarWidget;

// The course calendar page: a month and the chosen day's courses.
class WidgetCourseCalendar : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetCourseCalendar(QWidget *parent = nullptr);

    // Selects today again once a month has been loaded; before that does nothing.
    void refreshToday();
    void loadMonth(const QDate &anyDayOfMonth);
    bool hasLoadedMonth() const { return m_loadedMonth.isValid(); }

signals:
    void Signal_ShowMask(bool bState);

private:
    QCalendarWidget *m_calendar;   // child
    QDate m_loadedMonth;           // first day of the month shown; invalid before any
};
