/*
 * Caches a newly entered course in DataCenter, then joins its chat room with the user id and
 * server taken from the login globals.
 */
#include "courses/CourseMembership.h"

#include "core/ChatClient.h"
#include "core/CourseInfo.h"
#include "core/DataCenter.h"
#include "core/LoginState.h"

namespace CourseMembership {

void joinRoom(int ciId)
{
    // The Latin-1 temporary behind the host pointer lives until this call returns.
    ChatClient::instance()->joinRoom(static_cast<unsigned int>(g_nUserId), static_cast<unsigned int>(ciId),
                                     g_strChatServerHost.toLatin1().constData(),
                                     static_cast<unsigned short>(g_nChatServerPort));
}

void enter(const CourseInfo &course)
{
    DataCenter::instance()->addCourse(course.ciId, course.ciName, course.ciCoverImg, course.tiId, course.nickName);
    joinRoom(course.ciId);
}

} // namespace CourseMembership
