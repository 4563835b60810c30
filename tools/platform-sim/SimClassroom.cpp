#include "SimClassroom.h"

#include "SimCourses.h"
#include "SimDataSet.h"

#include "FakePlatform/FakePlatform.h"

namespace {

constexpr int kTeacherJoinType = 3;
constexpr int kAssistantJoinType = 4;

} // namespace

SimClassroom::SimClassroom(const SimDataSet &data)
    : m_data(data)
{
}

void SimClassroom::install(FakePlatform &platform)
{
    platform.addRoute("rms", "course", "joinClass",
                      [this](const QJsonObject &params) { return joinClass(params); });
    for (const char *method : {"openClass", "stopClass"}) {
        platform.addRoute("rms", "course", method,
                          [this](const QJsonObject &params) { return openOrStopClass(params); });
    }
    platform.addRoute("rms", "course", "stopTempClass",
                      [this](const QJsonObject &params) { return stopTempClass(params); });
    platform.addRoute("rms", "course", "heartbeat",
                      [this](const QJsonObject &params) { return heartbeat(params); });
}

int SimClassroom::joinType(const QJsonObject &params) const
{
    return SimCourses::joinType(m_data.course(params.value("ciId").toString().toInt()),
                                params.value("uiId").toString().toInt());
}

QJsonObject SimClassroom::joinClass(const QJsonObject &params) const
{
    const QJsonObject course = m_data.course(params.value("ciId").toString().toInt());
    if (course.isEmpty())
        return FakePlatform::errorReply(QStringLiteral("课程不存在"));
    if (joinType(params) == 0)
        return FakePlatform::errorReply(QStringLiteral("您不是该课程的成员"));
    // The platform writes both ports as decimal texts.
    const QString mcu = m_data.servers().value("mcu_server").toString();
    const QString centre = m_data.servers().value("recording_centre").toString();
    return FakePlatform::okReply(QJsonObject{
        {"mcu_ip_address", mcu.section(':', 0, 0)},
        {"mcu_port", mcu.section(':', 1, 1)},
        {"rbu_ip_address", centre.section(':', 0, 0)},
        {"rbu_port", centre.section(':', 1, 1)},
        {"courseInfo", QJsonObject{{"ciName", course.value("ciName")},
                                   {"ciCoverImg", course.value("ciCoverImg")},
                                   {"niId", m_data.user(course.value("tiId").toInt()).value("niId").toInt()},
                                   {"ciFrom", 1},
                                   {"tiId", course.value("tiId")}}},
    });
}

QJsonObject SimClassroom::openOrStopClass(const QJsonObject &params) const
{
    const int type = joinType(params);
    if (type != kTeacherJoinType && type != kAssistantJoinType)
        return FakePlatform::errorReply(QStringLiteral("只有老师和助教可以开课"));
    return FakePlatform::okReply();
}

QJsonObject SimClassroom::stopTempClass(const QJsonObject &params) const
{
    if (joinType(params) == 0)
        return FakePlatform::errorReply(QStringLiteral("您不是该课程的成员"));
    return FakePlatform::okReply();
}

QJsonObject SimClassroom::heartbeat(const QJsonObject &params) const
{
    if (joinType(params) == 0)
        return FakePlatform::errorReply(QStringLiteral("您不是该课程的成员"));
    return FakePlatform::okReply();
}
