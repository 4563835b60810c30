/*
 * Asks for the user's courses and feeds the reply into the data centre. request() reads g_nUserId,
 * so the login state has to be filled before it is called. apply() checks for a failure first,
 * then adds each course while sorting the ids by role, and finally hands over the id lists and
 * starts the keyword query.
 */
#include "AnswerCourseList.h"

#include "core/ReplyNotice.h"
#include "AccountTexts.h"
#include "core/DataCenter.h"
#include "core/LoginState.h"

#include <QJsonArray>

namespace {
// Every course in one page: the list feeds the data centre, not a paged view.
const QString kAllRows = QStringLiteral("10000");
// Courses attended, taught and assisted in.
const QString kJoinTypes = QStringLiteral("1,3,4");

void addCourse(DataCenter *dataCenter, const QJsonObject &row)
{
    dataCenter->addCourse(row.value(QLatin1String("ciId")).toInt(),
                          row.value(QLatin1String("ciName")).toString(),
                          row.value(QLatin1String("ciCoverImg")).toString(),
                          row.value(QLatin1String("tiId")).toInt(),
                          row.value(QLatin1String("nickName")).toString());
}
} // namespace

namespace AnswerCourseList {

PlatformRequest request()
{
    return PlatformRequest(QStringLiteral("rms"), QStringLiteral("course"),
                           QStringLiteral("queryMyCourseAnswerList"),
                           {{"page", "1"}, {"rows", kAllRows}, {"cjuType", kJoinTypes},
                            {"uiId", QString::number(g_nUserId)}});
}

bool apply(const QJsonObject &reply, int *rowCount)
{
    const QString failure = PlatformRequest::failureText(reply);
    // Returning before the data centre is touched keeps its present courses and id lists when the
    // request failed.
    if (!failure.isEmpty()) {
        ReplyNotice::showShared(failure);
        return false;
    }
    DataCenter *dataCenter = DataCenter::instance();
    QList<int> teaching;
    QList<int> assisting;
    // A missing body or rows value reads as an empty array: no course is added, both id lists are
    // passed on empty and the row count is 0.
    const QJsonArray rows =
        reply.value(QLatin1String("body")).toObject().value(QLatin1String("rows")).toArray();
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
        const int ciId = row.value(QLatin1String("ciId")).toInt();
        const CourseRole role =
            DataCenter::roleFromJoinType(row.value(QLatin1String("cjuType")).toInt());
        // A row of another role joins neither list but is still added as a course below, so an
        // attended course is known without being marked.
        if (role == CourseRole::Teacher)
            teaching << ciId;
        else if (role == CourseRole::Assistant)
            assisting << ciId;
        addCourse(dataCenter, row);
    }
    dataCenter->setTeachingCourseIds(teaching);
    dataCenter->setAssistCourseIds(assisting);
    dataCenter->queryKeywords();
    // The count covers every row of the reply, whatever its role: two taught and three attended
    // courses give 5.
    if (rowCount)
        *rowCount = rows.size();
    return true;
}

} // namespace AnswerCourseList
