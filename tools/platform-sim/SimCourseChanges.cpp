/*
 * Turns requests on one route into the creation, change or deletion of a course in the shared data
 * set. `flag` and `ciStatus` choose the branch; creation and change use the same checks and the
 * same mapping from request names to stored names. Both finish their checks before they write, so
 * a refused request leaves the data set as it was. Their answer is then read back from the data
 * set, not built from the request.
 */
#include "SimCourseChanges.h"

#include "SimCourses.h"
#include "SimDataSet.h"

#include "FakePlatform/FakePlatform.h"
#include "core/Money.h"

#include <QJsonArray>

#include <limits>

namespace {

const QString kCreate = QStringLiteral("1");
const QString kChange = QStringLiteral("2");
const QString kDeletedStatus = QStringLiteral("0");

// Request values arrive as strings. A missing key, a JSON number or text that is no integer gives
// 0.
int idOf(const QJsonObject &params, const char *key)
{
    return params.value(QLatin1String(key)).toString().toInt();
}

// A price as the client sends it: yuan with at most two decimals.
bool isPrice(const QJsonValue &value)
{
    // The parsed amount is dropped; what counts is whether parsing succeeds.
    qint64 fen = 0;
    return Money::parseYuan(value.toString(), std::numeric_limits<qint32>::max(), &fen);
}

// The course's fields that a creation or a change sends, as the seed keeps them.
QJsonObject courseFields(const QJsonObject &params)
{
    // The dates change names here: `ciBeginTime` is kept as `beginDate`, `ciEndTime` as `endDate`.
    // A field absent from the request leaves no key in the result, since inserting an undefined
    // value drops the key.
    return QJsonObject{{"ciName", params.value("ciName")},
                       {"ciCoverImg", params.value("ciCoverImg")},
                       {"beginDate", params.value("ciBeginTime")},
                       {"endDate", params.value("ciEndTime")},
                       {"ciPrice", params.value("ciPrice")},
                       {"branchPrice", params.value("branchPrice")},
                       {"ciTags", params.value("ciTags")}};
}

// Returns the message for the first problem found, or an empty string when the fields pass;
// callers test for emptiness.
QString checkFields(const QJsonObject &params)
{
    if (params.value("ciName").toString().isEmpty())
        return QStringLiteral("课程名称不能为空");
    if (!isPrice(params.value("ciPrice")) || !isPrice(params.value("branchPrice")))
        return QStringLiteral("价格格式错误");
    const QDate begin = QDate::fromString(params.value("ciBeginTime").toString(), Qt::ISODate);
    const QDate end = QDate::fromString(params.value("ciEndTime").toString(), Qt::ISODate);
    // A course may begin and end on the same day, as just an end before the beginning is refused.
    if (!begin.isValid() || !end.isValid() || end < begin)
        return QStringLiteral("课程日期有误");
    return QString();
}

} // namespace

SimCourseChanges::SimCourseChanges(SimDataSet &data)
    : m_data(data)
{
}

void SimCourseChanges::install(FakePlatform &platform)
{
    platform.addRoute("rms", "course", "saveOrUpdate",
                      [this](const QJsonObject &params) { return saveOrUpdateCourse(params); });
}

QJsonObject SimCourseChanges::saveOrUpdateCourse(const QJsonObject &params)
{
    const QString flag = params.value("flag").toString();
    if (flag == kCreate)
        return createCourse(params);
    // Deletion shares flag "2" with a change, so it has to be tested first; otherwise it would run
    // as a change.
    if (flag == kChange && params.value("ciStatus").toString() == kDeletedStatus)
        return deleteCourse(params);
    if (flag == kChange)
        return changeCourse(params);
    return FakePlatform::errorReply(QStringLiteral("参数错误"));
}

QJsonObject SimCourseChanges::createCourse(const QJsonObject &params)
{
    const int teacherId = idOf(params, "tiId");
    if (m_data.user(teacherId).isEmpty())
        return FakePlatform::errorReply(QStringLiteral("用户不存在"));
    const QString problem = checkFields(params);
    if (!problem.isEmpty())
        return FakePlatform::errorReply(problem);
    QJsonObject course = courseFields(params);
    // Stored as a number because later checks read it with toInt(), which would give 0 for a JSON
    // string.
    course.insert("tiId", teacherId);
    // The marking price starts equal to the price. courseFields() leaves it out, so a later change
    // does not send a new one.
    course.insert("markingPrice", params.value("ciPrice"));
    course.insert("ciFrom", idOf(params, "ciFrom"));
    course.insert("members", QJsonArray());
    return FakePlatform::okReply(courseBody(m_data.addCourse(course)));
}

QJsonObject SimCourseChanges::changeCourse(const QJsonObject &params)
{
    const int ciId = idOf(params, "ciId");
    const QJsonObject course = m_data.course(ciId);
    if (course.isEmpty())
        return FakePlatform::errorReply(QStringLiteral("课程不存在"));
    if (course.value("tiId").toInt() != idOf(params, "tiId"))
        return FakePlatform::errorReply(QStringLiteral("只有课程的老师可以修改课程"));
    const QString problem = checkFields(params);
    if (!problem.isEmpty())
        return FakePlatform::errorReply(problem);
    // `course` above is a copy from before this update, so courseBody() fetches the course again
    // by its id.
    m_data.updateCourse(ciId, courseFields(params));
    return FakePlatform::okReply(courseBody(ciId));
}

QJsonObject SimCourseChanges::deleteCourse(const QJsonObject &params)
{
    const int ciId = idOf(params, "ciId");
    // The removal itself reports an unknown course, so no lookup comes before it.
    if (!m_data.removeCourse(ciId))
        return FakePlatform::errorReply(QStringLiteral("课程不存在"));
    return FakePlatform::okReply(QJsonObject{{"ciId", ciId}, {"ciStatus", 0}});
}

QJsonObject SimCourseChanges::courseBody(int ciId) const
{
    const QJsonObject course = m_data.course(ciId);
    QJsonObject body = SimCourses(m_data).courseRow(course);
    // Prices travel back as numbers.
    body.insert("ciPrice", course.value("ciPrice").toString().toDouble());
    // toString() comes first because a created or changed course keeps its prices as the strings
    // of the request: "99.50" goes out as 99.5.
    body.insert("branchPrice", course.value("branchPrice").toString().toDouble());
    body.insert("assistId", SimCourses::assistantIds(course));
    body.insert("lastSendTime", QString());
    return body;
}
