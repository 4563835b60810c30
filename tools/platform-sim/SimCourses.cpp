#include "SimCourses.h"

#include "SimDataSet.h"

#include "FakePlatform/FakePlatform.h"

#include <QJsonArray>
#include <QStringList>

#include <algorithm>

namespace {

constexpr int kTeacherJoinType = 3;

} // namespace

SimCourses::SimCourses(const SimDataSet &data)
    : m_data(data)
{
}

void SimCourses::install(FakePlatform &platform)
{
    platform.addRoute("rms", "course", "queryMyCourseAnswerList",
                      [this](const QJsonObject &params) { return queryMyCourseAnswerList(params); });
    platform.addRoute("rms", "coursePeroid", "queryCpiListByCiId",
                      [this](const QJsonObject &params) { return queryCpiListByCiId(params); });
}

QJsonObject SimCourses::queryMyCourseAnswerList(const QJsonObject &params) const
{
    const int uiId = params.value("uiId").toString().toInt();
    const QStringList wantedTypes = params.value("cjuType").toString().split(',');
    const int page = std::max(1, params.value("page").toString().toInt());
    const int rowsPerPage = std::max(1, params.value("rows").toString().toInt());

    QJsonArray matching;
    for (const QJsonValue &value : m_data.courses()) {
        const QJsonObject course = value.toObject();
        const int type = joinType(course, uiId);
        if (type == 0 || !wantedTypes.contains(QString::number(type)))
            continue;
        const int teacherId = course.value("tiId").toInt();
        matching.append(QJsonObject{
            {"ciId", course.value("ciId")},
            {"ciName", course.value("ciName")},
            {"ciCoverImg", course.value("ciCoverImg")},
            {"tiId", teacherId},
            {"nickName", m_data.user(teacherId).value("nickName")},
            {"cjuType", type},
            {"beginDate", course.value("beginDate")},
            {"endDate", course.value("endDate")},
        });
    }

    QJsonArray rows;
    const qint64 first = qint64(page - 1) * rowsPerPage;
    for (qint64 i = first; i < matching.size() && i < first + rowsPerPage; ++i)
        rows.append(matching.at(static_cast<int>(i)));
    const int totalPages = (matching.size() + rowsPerPage - 1) / rowsPerPage;
    return FakePlatform::okReply(QJsonObject{{"rows", rows}, {"totalPages", totalPages}});
}

QJsonObject SimCourses::queryCpiListByCiId(const QJsonObject &params) const
{
    const int ciId = params.value("ciId").toString().toInt();
    // The platform answers this one with the lesson array as the body itself.
    QJsonArray lessons;
    for (const QJsonValue &value : m_data.courses()) {
        if (value.toObject().value("ciId").toInt() != ciId)
            continue;
        for (const QJsonValue &lesson : value.toObject().value("lessons").toArray()) {
            QJsonObject row = lesson.toObject();
            row.insert("ciId", ciId);
            lessons.append(row);
        }
    }
    return FakePlatform::okReply(lessons);
}

int SimCourses::joinType(const QJsonObject &course, int uiId)
{
    if (course.value("tiId").toInt() == uiId)
        return kTeacherJoinType;
    for (const QJsonValue &member : course.value("members").toArray()) {
        if (member.toObject().value("uiId").toInt() == uiId)
            return member.toObject().value("cjuType").toInt();
    }
    return 0;
}
