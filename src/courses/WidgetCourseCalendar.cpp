#include "WidgetCourseCalendar.h"

#include <QCalendarWidget>
#include <QVBoxLayout>

WidgetCourseCalendar::WidgetCourseCalendar(QWidget *parent)
    : QWidget(parent), m_calendar(new QCalendarWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_calendar);
    connect(m_calendar, &QCalendarWidget::currentPageChanged, this,
            [this](int year, int month) { loadMonth(QDate(year, month, 1)); });
}

void WidgetCourseCalendar::refreshToday()
{
    if (!hasLoadedMonth())
        return;
    m_calendar->setSelectedDate(QDate::currentDate());
}

void WidgetCourseCalendar::loadMonth(const QDate &anyDayOfMonth)
{
    m_loadedMonth = QDate(anyDayOfMonth.year(), anyDayOfMonth.month(), 1);
}
