/*
 * Keeps two sets of course ids, orders on their way and orders that succeeded, and lets a course
 * be ordered only while it is in neither.
 */
#include "courses/FreeCourseOrders.h"

#include "core/CourseInfo.h"
#include "courses/CourseLooks.h"

bool FreeCourseOrders::shouldOrder(const CourseInfo &course, int userId) const
{
    return CourseLooks::isFree(course.ciPrice) && course.cjuType == 0 && course.tiId != userId
        && !CourseLooks::isAssistant(course.assistId, userId) && !m_onItsWay.contains(course.ciId)
        && !m_ordered.contains(course.ciId);
}

void FreeCourseOrders::sent(int ciId)
{
    m_onItsWay.insert(ciId);
}

bool FreeCourseOrders::answered(int ciId, bool isSuccess)
{
    // An answer without a matching sent, or a second answer to the same order, changes nothing and
    // returns false.
    if (!m_onItsWay.remove(ciId))
        return false;
    if (isSuccess)
        m_ordered.insert(ciId);
    return true;
}
