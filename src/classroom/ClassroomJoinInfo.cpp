/*
 * Fills the join data from two sources, the chosen lesson and the platform's join reply, each
 * overwriting only its own fields.
 */
#include "classroom/ClassroomJoinInfo.h"

#include "core/CoursePeriodInfo.h"

void ClassroomJoinInfo::setLesson(const CoursePeriodInfo &lesson)
{
    cpiId = lesson.cpiId;
    cpiName = lesson.cpiName;
    cpiBeginTime = lesson.cpiBeginTime;
    cpiEndTime = lesson.cpiEndTime;
}

bool ClassroomJoinInfo::takeLessonFrom(const QJsonArray &lessons)
{
    for (const QJsonValue &value : lessons) {
        const CoursePeriodInfo lesson = CoursePeriodInfo::fromJson(value.toObject());
        // A non-object entry is parsed as an empty object; isObject() keeps whatever id that
        // yields from matching ours.
        if (value.isObject() && lesson.cpiId == cpiId) {
            setLesson(lesson);
            return true;
        }
    }
    return false;
}

void ClassroomJoinInfo::takeJoinReply(const QJsonObject &body)
{
    mcu_ip_address = body.value("mcu_ip_address").toString();
    // toString() is empty for a JSON number: "8000" reads 8000, a bare 8000 reads 0.
    mcu_port = body.value("mcu_port").toString().toInt();
    rbu_ip_address = body.value("rbu_ip_address").toString();
    rbu_port = body.value("rbu_port").toString().toInt();
    const QJsonObject course = body.value("courseInfo").toObject();
    ciName = course.value("ciName").toString();
    niId = course.value("niId").toInt();
    ciFrom = course.value("ciFrom").toInt();
    tiId = course.value("tiId").toInt();
    ciCoverImg = course.value("ciCoverImg").toString();
}
