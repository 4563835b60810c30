/*
 * Feeds the chat history from two sources: the data set's messages at construction, and later the
 * messages that keep() accepts. The data set stores plain records, while `m_records` gets copies
 * that also carry the sender's name and picture, so a new message must be added to both; a removal
 * comes back from `m_records` through a callback. Read marks go to the data set alone. Since
 * install() wraps an existing route for course membership, it must run after that route has been
 * added.
 */
#include "SimChatRecords.h"

#include "SimDataSet.h"

#include "FakePlatform/FakePlatform.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Rooms that are no course's. In any other room the number is taken as the ciId.
constexpr quint32 kFriendRoom = 888;
constexpr quint32 kSpiritRoom = 666;
constexpr quint32 kSingleLoginRoom = 100000;
const QString kReadMark = QStringLiteral("2");
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// Messages of other kinds are not stored. A missing `typeId` reads as 0, which is in the list, so
// such a message passes as kind 0.
bool isKeptKind(int typeId)
{
    static const QList<int> kept{0, 10, 20, 50, 100, 110, 202, 207};
    return kept.contains(typeId);
}

// Reads a number sent as text; a missing field or a plain JSON number gives 0.
int number(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toString().toInt();
}

// The record is taken by value, so the caller's stays without the sender's fields. The name's key
// varies: `uiName` in friend records, `uiNickname` in course records.
QJsonObject withSender(QJsonObject record, const QJsonObject &sender, const char *nameKey)
{
    record.insert(QLatin1String(nameKey), sender.value("nickName"));
    record.insert("uiHeadimg", sender.value("headimg"));
    return record;
}

// The record's time is the server's, as the platform stamps what it stores; the sender
// is the connection's user, not what the text claims.
QJsonObject friendRecord(int senderId, const QJsonObject &message)
{
    return QJsonObject{{"uiId", senderId},
                       {"reviceUiId", number(message, "reviceUserId")},
                       {"ucrContent", message.value("content")},
                       {"ucrType", number(message, "typeId")},
                       {"createTime", QDateTime::currentDateTime().toString(kTimeFormat)},
                       {"uuid", message.value("uuid")},
                       {"voiceSeconds", number(message, "voiceSeconds")}};
}

QJsonObject courseRecord(int senderId, int ciId, const QJsonObject &message)
{
    return QJsonObject{{"ciId", ciId},
                       {"uiId", senderId},
                       {"ccrContent", message.value("content")},
                       {"ccrType", number(message, "typeId")},
                       {"createTime", QDateTime::currentDateTime().toString(kTimeFormat)},
                       {"uuid", message.value("uuid")},
                       {"voiceSeconds", number(message, "voiceSeconds")}};
}

} // namespace

SimChatRecords::SimChatRecords(SimDataSet &data) : m_data(data)
{
    for (const QJsonValue &record : data.friendMessages()) {
        const QJsonObject row = record.toObject();
        m_records.addFriendRecord(withSender(row, data.user(row.value("uiId").toInt()), "uiName"));
    }
    for (const QJsonValue &record : data.courseMessages()) {
        const QJsonObject row = record.toObject();
        m_records.addCourseRecord(withSender(row, data.user(row.value("uiId").toInt()), "uiNickname"));
    }
    // Keeps the two stores in step when a message is removed. The callback holds `this`, so the
    // object must stay at its address while `m_records` can call it.
    m_records.setOnRemoved([this](const QString &uuid) { m_data.removeMessage(uuid); });
}

void SimChatRecords::install(FakePlatform &platform)
{
    m_records.install(platform);
    platform.addRoute("aas", "user", "saveOrUpdateFriend",
                      [this](const QJsonObject &params) { return markFriendRead(params); });
    // The present handler has to be fetched before the next call registers the new one under the
    // same name. The lambda holds it by value and passes on whatever is not a read mark; if there
    // was none, those requests get an error.
    const FakePlatform::Handler members = platform.route("rms", "courseJoinUser", "saveOrUpdate");
    platform.addRoute("rms", "courseJoinUser", "saveOrUpdate", [this, members](const QJsonObject &params) {
        // A membership change names its cjuId; a read mark names the reader and the time.
        if (params.value("flag").toString() != kReadMark || params.contains("cjuId") || !params.contains("lastReadTime"))
            return members ? members(params) : FakePlatform::errorReply(QStringLiteral("参数错误"));
        const int ciId = number(params, "ciId");
        if (m_data.course(ciId).isEmpty())
            return FakePlatform::errorReply(QStringLiteral("课程不存在"));
        m_data.markCourseChatRead(number(params, "uiId"), ciId, params.value("lastReadTime").toString());
        return FakePlatform::okReply();
    });
}

QJsonObject SimChatRecords::markFriendRead(const QJsonObject &params)
{
    const int uiId = number(params, "uiId");
    const int friendId = number(params, "uflUiId");
    // A wrong flag and a pair who are not friends get the same error, and no mark is set.
    if (params.value("flag").toString() != kReadMark || !m_data.areFriends(uiId, friendId))
        return FakePlatform::errorReply(QStringLiteral("参数错误"));
    m_data.markFriendChatRead(uiId, friendId, params.value("lastReadTime").toString());
    return FakePlatform::okReply();
}

void SimChatRecords::keep(quint32 senderId, quint32 roomId, const QString &receiver, const QByteArray &text)
{
    const QJsonObject message = QJsonDocument::fromJson(text).object();
    // Text that is not a JSON object parses to an empty one and is dropped silently. The `uuid` is
    // required because removal finds a message by it.
    if (message.isEmpty() || !isKeptKind(number(message, "typeId")) || message.value("uuid").toString().isEmpty())
        return;
    // In the friend room the receiver is the fixed text "888"; the person addressed is named by
    // `reviceUserId` inside the message, hence the check that such a user exists.
    if (roomId == kFriendRoom && receiver == QLatin1String("888")) {
        const QJsonObject record = friendRecord(int(senderId), message);
        if (m_data.user(record.value("reviceUiId").toInt()).isEmpty())
            return;
        // The data set gets the plain record; the sender's name and picture, as they are now, go
        // only into the other copy.
        m_data.addFriendMessage(record);
        m_records.addFriendRecord(withSender(record, m_data.user(int(senderId)), "uiName"));
        return;
    }
    // Room 42 is looked up as course 42, and only messages to everyone ("*") are kept. The special
    // rooms are ruled out first, so a course that happened to have the id 666 would not collect
    // that room's messages.
    const bool isCourseRoom = roomId != kFriendRoom && roomId != kSpiritRoom && roomId != kSingleLoginRoom;
    if (!isCourseRoom || receiver != QLatin1String("*") || m_data.course(int(roomId)).isEmpty())
        return;
    const QJsonObject record = courseRecord(int(senderId), int(roomId), message);
    m_data.addCourseMessage(record);
    m_records.addCourseRecord(withSender(record, m_data.user(int(senderId)), "uiNickname"));
}
