/*
 * Decides who may enter, open, stop or keep alive a course's classroom, and tells those who enter
 * which servers to connect to. Nearly every handler starts from the user's join type in the course
 * named by the request, where 0 means no member. Joining, starting, stopping and heartbeats only
 * read the data set and keep no running state. Two requests leave a trace: opening a temporary
 * class stamps the course in the shared data set, and a monitoring picture goes into a list held
 * here.
 */
#include "SimClassroom.h"

#include "SimCourses.h"
#include "SimDataSet.h"

#include "FakePlatform/FakePlatform.h"

#include <QDateTime>

namespace {

// These two values must match what SimCourses::joinType returns, since they decide who may open a
// class.
constexpr int kTeacherJoinType = 3;
constexpr int kAssistantJoinType = 4;

} // namespace

SimClassroom::SimClassroom(SimDataSet &data)
    : m_data(data)
{
}

void SimClassroom::install(FakePlatform &platform)
{
    platform.addRoute("rms", "course", "joinClass",
                      [this](const QJsonObject &params) { return joinClass(params); });
    // Start and stop share a handler that is not told which of the two was called. It can do so
    // because both need the same right and neither changes any state.
    for (const char *method : {"openClass", "stopClass"}) {
        platform.addRoute("rms", "course", method,
                          [this](const QJsonObject &params) { return openOrStopClass(params); });
    }
    platform.addRoute("rms", "course", "stopTempClass",
                      [this](const QJsonObject &params) { return stopTempClass(params); });
    platform.addRoute("rms", "course", "openTempClass",
                      [this](const QJsonObject &params) { return openTempClass(params); });
    platform.addRoute("rms", "course", "heartbeat",
                      [this](const QJsonObject &params) { return heartbeat(params); });
    platform.addRoute("rms", "peroidPic", "saveOrUpdate",
                      [this](const QJsonObject &params) { return savePeriodPicture(params); });
}

// Both ids arrive as text, and a missing or non-numeric one is read as 0.
int SimClassroom::joinType(const QJsonObject &params) const
{
    return SimCourses::joinType(m_data.course(params.value("ciId").toString().toInt()),
                                params.value("uiId").toString().toInt());
}

QJsonObject SimClassroom::joinClass(const QJsonObject &params) const
{
    const QJsonObject course = m_data.course(params.value("ciId").toString().toInt());
    // The course is looked up before the membership, so that an unknown course gets its own
    // message instead of the one for strangers.
    if (course.isEmpty())
        return FakePlatform::errorReply(QStringLiteral("课程不存在"));
    if (joinType(params) == 0)
        return FakePlatform::errorReply(QStringLiteral("您不是该课程的成员"));
    // The platform writes both ports as decimal texts.
    const QString mcu = m_data.servers().value("mcu_server").toString();
    // Both settings are texts of the form host:port, cut at the colon: "media:9000" gives the
    // address "media" and the port "9000". A setting without a colon gives an empty port. The niId
    // in the reply is that of the course's teacher, not of the user who joins.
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

// Only the right is checked: a second start or a stop without a start gets the same ok reply.
QJsonObject SimClassroom::openOrStopClass(const QJsonObject &params) const
{
    const int type = joinType(params);
    if (type != kTeacherJoinType && type != kAssistantJoinType)
        return FakePlatform::errorReply(QStringLiteral("只有老师和助教可以开课"));
    return FakePlatform::okReply();
}

// Membership of any kind is enough here, unlike for stopClass, which takes a teacher or an
// assistant. The course's tempOpenTime is left as it is.
QJsonObject SimClassroom::stopTempClass(const QJsonObject &params) const
{
    if (joinType(params) == 0)
        return FakePlatform::errorReply(QStringLiteral("您不是该课程的成员"));
    return FakePlatform::okReply();
}

// A course chat's temporary classroom is its course's; a friend chat's is the first
// course the user teaches or assists that the friend belongs to, else the user's first
// taught course.
QJsonObject SimClassroom::openTempClass(const QJsonObject &params)
{
    const int uiId = params.value("uiId").toString().toInt();
    // Shared by both branches, so that a course chat and a friend chat apply the same rule:
    // teachers and assistants qualify, students do not.
    const auto teaches = [uiId](const QJsonObject &course) {
        const int type = SimCourses::joinType(course, uiId);
        return type == kTeacherJoinType || type == kAssistantJoinType;
    };
    if (params.value("flag").toString() == QStringLiteral("2")) {
        const QJsonObject course = m_data.course(params.value("ciId").toString().toInt());
        // The empty test comes first, so the join type is worked out for an existing course only.
        // Both cases get the same message.
        if (course.isEmpty() || !teaches(course))
            return FakePlatform::errorReply(QStringLiteral("只有老师和助教可以创建临时教室"));
        return openedTempClass(course.value("ciId"));
    }
    const int friendId = params.value("friendUiId").toString().toInt();
    QJsonValue chosen;
    for (const QJsonValue &value : m_data.courses()) {
        const QJsonObject course = value.toObject();
        if (!teaches(course))
            continue;
        if (chosen.isUndefined())
            chosen = course.value("ciId");
        if (SimCourses::joinType(course, friendId) != 0) {
            chosen = course.value("ciId");
            break;
        }
    }
    if (chosen.isUndefined())
        return FakePlatform::errorReply(QStringLiteral("您还没有可用的课程"));
    return openedTempClass(chosen);
}

// Last step of both ways to open a temporary class. The caller has chosen the course by now, so no
// right is checked here.
QJsonObject SimClassroom::openedTempClass(const QJsonValue &ciId)
{
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // Changes the shared data set, which is why this path is not const. Opening again sends a
    // newer time for the same field.
    m_data.updateCourse(ciId.toInt(), QJsonObject{{"tempOpenTime", now}});
    return FakePlatform::okReply(QJsonObject{{"ciId", ciId}});
}

// Confirms that the user still belongs to the course; no time of the last heartbeat is noted.
QJsonObject SimClassroom::heartbeat(const QJsonObject &params) const
{
    if (joinType(params) == 0)
        return FakePlatform::errorReply(QStringLiteral("您不是该课程的成员"));
    return FakePlatform::okReply();
}

// The course must exist and the path must not be empty. The sender's membership plays no part, and
// cpiId is stored as sent, or as 0 when it is missing.
QJsonObject SimClassroom::savePeriodPicture(const QJsonObject &params)
{
    const QString path = params.value("picPath").toString();
    if (m_data.course(params.value("ciId").toString().toInt()).isEmpty())
        return FakePlatform::errorReply(QStringLiteral("课程不存在"));
    if (path.isEmpty())
        return FakePlatform::errorReply(QStringLiteral("参数错误"));
    // The id follows from the list's length: with two pictures kept, the next gets 3. Ids stay
    // unique as long as pictures are only ever appended, so removing one would need another way to
    // number them.
    const QJsonObject picture{{"ppId", m_PeriodPictures.size() + 1},
                              {"ciId", params.value("ciId").toString().toInt()},
                              {"cpiId", params.value("cpiId").toString().toInt()},
                              {"picName", params.value("picName").toString()},
                              {"picPath", path}};
    m_PeriodPictures.append(picture);
    return FakePlatform::okReply(picture);
}
