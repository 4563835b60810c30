#pragma once

#include "courses/CourseInfo.h"

#include <QWidget>

// A course card of a search result: poster, name, teacher, dates and price, with the
// way into the course's chat.
class WidgetCourse : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetCourse(const CourseInfo &info, QWidget *parent = nullptr);

    const CourseInfo &info() const { return m_info; }

signals:
    void signal_enter_course_chat(int courseId);
    void Signal_ShowMask(bool bState);

private:
    CourseInfo m_info;
};
