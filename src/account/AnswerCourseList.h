#pragma once

#include "core/PlatformRequest.h"

#include <QJsonObject>

// The course list that follows every login: the courses the user teaches, assists in
// or attends, kept by the data centre with the ids of the teaching and assisting ones,
// after which the sensitive words are asked for.
namespace AnswerCourseList {

// rms course/queryMyCourseAnswerList of g_nUserId, all in one page.
PlatformRequest request();

// Takes the reply into the data centre and returns true with the number of course rows
// in `rowCount`. A failed reply shows "网络异常，请求失败！" or its `msg` in the shared
// box, changes nothing and returns false.
bool apply(const QJsonObject &reply, int *rowCount = nullptr);

} // namespace AnswerCourseList
