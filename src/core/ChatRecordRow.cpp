/*
 * Rebuilds a stored chat record in the shape of a live chat message. commonFields() copies what
 * both kinds of record share, under the key names its caller supplies, and friendMessage() or
 * courseMessage() then adds the room. Numbers turn into text on the way because
 * ChatMessageParser::intField() reads only strings.
 */
#include "core/ChatRecordRow.h"

#include <QJsonValue>

namespace {

// Record numbers become decimal text, as in a chat message; a missing or null number
// reads as 0, so the message always carries the key. Text stays as it is.
QJsonValue asText(const QJsonValue &value)
{
    return value.isString() ? value : QJsonValue(QString::number(value.toInt()));
}

} // namespace

int ChatRecordRow::friendOf(const QJsonObject &row, int selfId)
{
    const int sender = row.value("uiId").toInt();
    // With selfId 5, a row from 5 to 9 and a row from 9 to 5 both give 9, so both directions
    // belong to one chat.
    return sender == selfId ? row.value("reviceUiId").toInt() : sender;
}

QJsonObject ChatRecordRow::commonFields(const QJsonObject &row, const char *contentKey, const char *nameKey,
                                        const char *typeKey)
{
    QJsonObject message;
    message.insert("content", row.value(contentKey));
    message.insert("msgSendTime", row.value("createTime"));
    message.insert("sendUserId", asText(row.value("uiId")));
    message.insert("sendUserImg", row.value("uiHeadimg"));
    message.insert("sendUserRole", "*");
    message.insert("sendUsername", row.value(nameKey));
    message.insert("typeId", asText(row.value(typeKey)));
    message.insert("uuid", row.value("uuid"));
    message.insert("voiceSeconds", asText(row.value("voiceSeconds")));
    return message;
}

QJsonObject ChatRecordRow::friendMessage(const QJsonObject &row)
{
    QJsonObject message = commonFields(row, "ucrContent", "uiName", "ucrType");
    message.insert("reviceUserId", asText(row.value("reviceUiId")));
    message.insert("roomId", "888");
    return message;
}

QJsonObject ChatRecordRow::courseMessage(const QJsonObject &row)
{
    QJsonObject message = commonFields(row, "ccrContent", "uiNickname", "ccrType");
    message.insert("roomId", asText(row.value("ciId")));
    return message;
}

int ChatRecordRow::nextPage(int entries, int rows)
{
    // The division drops the remainder: with 20 rows a page, 40 entries and 45 entries both lead
    // to page 3, so a page may bring rows the chat already holds.
    return rows > 0 ? entries / rows + 1 : 1;
}
