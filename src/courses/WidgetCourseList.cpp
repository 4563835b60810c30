#include "WidgetCourseList.h"

WidgetCourseList::WidgetCourseList(QWidget *parent)
    : QWidget(parent)
{
}

void WidgetCourseList::setFilter(const QString &status, const QString &type)
{
    m_status = status;
    m_type = type;
    requestFirstPage();
}

void WidgetCourseList::loadOnce()
{
    if (!m_isLoaded)
        requestFirstPage();
}

void WidgetCourseList::reload()
{
    requestFirstPage();
}

void WidgetCourseList::requestFirstPage()
{
    m_isLoaded = true;
    ++m_nFirstPageRequests;
}
