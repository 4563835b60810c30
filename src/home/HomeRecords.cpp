/*
 * Copies named JSON keys into plain row structs and orders or filters raw rows, keeping no state
 * between calls. Both row builders and recordTime() read times through the one helper timeOf(), so
 * they share the chat parser's time format. friendRow() also runs the last message through
 * cardOption() when its type marks a classroom card.
 */
#include "home/HomeRecords.h"

#include "core/ChatMessageParser.h"
#include "core/ChatMessageType.h"
#include "courses/CourseListTable.h"

#include <QJsonDocument>

namespace HomeRecords {

namespace {

QDateTime timeOf(const QJsonObject &record, const char *key)
{
    // Text in any other format gives an invalid QDateTime too, so callers have to check isValid()
    // before they format or compare it.
    return QDateTime::fromString(record.value(QLatin1String(key)).toString(), ChatMessageParser::timeFormat);
}

} // namespace

FriendRow friendRow(const QJsonObject &record)
{
    FriendRow row;
    row.friendId = record.value("uflUiId").toInt();
    row.name = record.value("friendName").toString();
    row.headImg = record.value("friendHeadimg").toString();
    row.phone = record.value("friendPhone").toString();
    row.unread = record.value("noreadTotal").toInt();
    row.lastReadTime = timeOf(record, "lastReadTime");
    row.lastType = record.value("lastSendType").toInt();
    row.lastContent = record.value("lastContent").toString();
    // For other types option stays empty and the content is not parsed as JSON.
    if (row.lastType == ChatClassroomCard)
        row.option = cardOption(row.lastContent);
    return row;
}

CourseRow courseRow(const QJsonObject &course)
{
    CourseRow row;
    row.ciId = course.value("ciId").toInt();
    row.ciCoverImg = course.value("ciCoverImg").toString();
    row.ciName = course.value("ciName").toString();
    row.nickName = course.value("nickName").toString();
    row.unread = course.value("unReadNum").toInt();
    row.lastSendTime = timeOf(course, "lastSendTime");
    return row;
}

QString cardOption(const QString &content)
{
    QJsonParseError error;
    const QJsonDocument card = QJsonDocument::fromJson(content.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return QString();
    // A JSON array passes the parse check, but object() then gives an empty object, so the result
    // is still an empty text.
    return card.object().value("option").toString();
}

QDateTime recordTime(const QJsonObject &record)
{
    return timeOf(record, "createTime");
}

// With ciId 7 the rows 3, 7a, 5, 7b come out as 7a, 3, 5: the first match is prepended to what was
// gathered so far, and 7b is dropped.
QList<QJsonObject> newCourseFirst(const QJsonArray &rows, int ciId)
{
    QList<QJsonObject> ordered;
    bool isFirstFound = false;
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
        if (row.value("ciId").toInt() != ciId) {
            ordered.append(row);
        } else if (!isFirstFound) {
            ordered.prepend(row);
            isFirstFound = true;
        }
    }
    return ordered;
}

bool isListedInCourseSearch(const QJsonObject &row)
{
    return CourseListTable::isListed(row);
}

} // namespace HomeRecords
