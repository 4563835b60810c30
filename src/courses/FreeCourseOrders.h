#pragma once

#include <QSet>

struct CourseInfo;

// The free orders through which the course search enrols the user in the free courses
// it finds. One order per course is on its way at a time, and none follows once one
// succeeded in this login; a failed one may be sent again by a later search. No order
// goes for a course the user is already in: joined, taught or assisted. Pure: the page
// sends the orders and reports their answers.
class FreeCourseOrders
{
public:
    // The user is enrolled in `course` by a free order now.
    bool shouldOrder(const CourseInfo &course, int userId) const;
    // An order for course ciId went out.
    void sent(int ciId);
    // Its answer came. True when the course was ordered and is no longer on its way.
    bool answered(int ciId, bool isSuccess);

    bool isOnItsWay(int ciId) const { return m_onItsWay.contains(ciId); }

private:
    QSet<int> m_onItsWay;
    QSet<int> m_ordered;
};
