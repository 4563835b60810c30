#include "WidgetSearchCourseList.h"

WidgetSearchCourseList::WidgetSearchCourseList(QWidget *parent)
    : QWidget(parent)
{
}

void WidgetSearchCourseList::search(const QString &text)
{
    m_text = text;
}
