/*
 * Checks how chat messages are kept, merged with record pages and marked, first on ChatHistory,
 * ChatRecordRow and an offline ChatClient, then with a ChatClient talking to a fake platform. The
 * helpers below build messages and record rows, and uuids() reduces a list to the names the checks
 * compare. A chat list runs from newest at index 0 to oldest at the end, and almost every
 * expectation here rests on that order. In the platform tests startPlatform() has to run before
 * the client's first call, because it sets the global server address and user id. From there a
 * query becomes a recorded request, its reply is merged into the list, and a signal may follow.
 */
#include "core/ChatClient.h"
#include "core/ChatHistory.h"
#include "core/ChatRecordRow.h"
#include "core/DataCenter.h"
#include "core/LoginState.h"
#include "core/PlatformApi.h"

#include "FakePlatform/FakeChatRecords.h"
#include "FakePlatform/FakePlatform.h"

#include "ModalCloser.h"
#include "TestMain.h"


#include <QSignalSpy>

namespace {

// The user whose side of the chats is tested; a friend chat is filed under the other person's id,
// not under this one.
constexpr int selfId = 101;
// Unsigned as the room parameter is; it is cast to int wherever it goes into JSON, because
// QJsonValue has no constructor for unsigned numbers.
constexpr unsigned int courseRoom = 5001;

// Text in any other layout gives an invalid QDateTime, not an error, so a typing slip in a test
// shows up as a wrong order or a missing message.
QDateTime at(const QString &text)
{
    return QDateTime::fromString(text, "yyyy-MM-dd hh:mm:ss");
}

// The JSON holds nothing but the uuid, which is enough for tests on order, search and marks; the
// message starts unread.
ChatMsg entry(const QString &time, const QString &uuid, int sender = 202, int type = 0)
{
    return ChatMsg{at(time), sender, type, false, QJsonObject{{"uuid", uuid}}};
}

// A record as the platform lists it for a course. It names the course in ciId and has no receiver,
// and its ids and lengths are JSON numbers, which ChatRecordRow has to turn into text.
QJsonObject courseRow(const QString &time, const QString &uuid, int sender = 202)
{
    return {{"ccrContent", "text of " + uuid}, {"createTime", time}, {"ciId", int(courseRoom)},
            {"uiId", sender}, {"uiHeadimg", "/h.png"}, {"uiNickname", "Bob"}, {"ccrType", 0},
            {"uuid", uuid}, {"voiceSeconds", 0}};
}

// The friend-chat record uses other key names for the same things and carries a receiver. Type 20
// and voice length 7 are not zero, so a value lost in conversion can't pass as the default "0".
QJsonObject friendRow(const QString &time, const QString &uuid, int sender, int receiver)
{
    return {{"ucrContent", "hi"}, {"createTime", time}, {"uiId", sender}, {"reviceUiId", receiver},
            {"uiHeadimg", "/h.png"}, {"uiName", "Bob"}, {"ucrType", 20}, {"uuid", uuid}, {"voiceSeconds", 7}};
}

// A message without a uuid gives an empty string and is not skipped, so comparing the result also
// checks the length of the list.
QStringList uuids(const QList<ChatMsg> &list)
{
    QStringList result;
    for (const ChatMsg &msg : list)
        result << msg.message.value("uuid").toString();
    return result;
}

} // namespace

// Qt Test runs the slots in the order they are declared, on one object, and calls a _data slot
// before the slot of the same name. The members therefore outlive a single test, and each platform
// test begins by replacing them through startPlatform().
class tst_ChatHistory : public QObject
{
    Q_OBJECT
private slots:
    void liveMessagesGoFrontPagesGoBack();
    void isNewHistoryRow_data();
    void isNewHistoryRow();
    void pageOfNewerRowsAddsNothing();
    void friendRowsAreFiledUnderThePeer();
    void courseRowKeepsItsUuidForALaterRecall();
    void recordNumbersBecomeText_data();
    void recordNumbersBecomeText();
    void nextPage_data();
    void nextPage();
    void messagesOfDay_data();
    void messagesOfDay();
    void messagesOfTypesKeepsListOrder();
    void withdrawMarksOnlyTheNewestAndFlagsMarkAll();
    void changesToUnknownChatsMakeNoList();
    void storeMessageNormalisesTheKind();

    void friendPagesComeOlderAndSignalFromTheSecond();
    void coursePageBehindALiveMessageSignalsAtOnce();
    void failedPageIsAskedAgain();
    void readMarkGoesOnlyForFriendsAndCachedCourses_data();
    void readMarkGoesOnlyForFriendsAndCachedCourses();
    void failedReadMarkIsReported_data();
    void failedReadMarkIsReported();

private:
    // A platform with 15 records of the friend chat 101/202 (one a minute, alternating
    // senders) and 3 of course 5001; the client is user 101.
    void startPlatform();
    // Returns a new list at each call, so the QTRY_ macros can call it again and again until a
    // request has arrived.
    QList<FakeRequest> recordRequests() const;
    QList<FakeRequest> readMarkRequests() const;

    // Empty until the first startPlatform(); each later call destroys the server of the test
    // before, together with the requests it recorded.
    std::unique_ptr<FakePlatform> m_platform;
    FakeChatRecords m_records;
};

// The last argument of add() puts a message in front. A arrives live and takes index 0; the page
// rows B and C are older and are appended in the order the page lists them.
void tst_ChatHistory::liveMessagesGoFrontPagesGoBack()
{
    ChatHistory history;
    history.add(courseRoom, -1, entry("2026-05-01 10:00:00", "A"), true);
    const ChatHistory::PageResult page = history.appendCoursePage(
        {courseRow("2026-05-01 09:00:00", "B"), courseRow("2026-05-01 08:00:00", "C")});
    QCOMPARE(uuids(history.chat(courseRoom, -1)), QStringList({"A", "B", "C"}));
    // The index is the place of the first row the page added: the list held one entry, so B landed
    // at 1.
    QCOMPARE(page.index, 1);
    QCOMPARE(page.chatId, int(courseRoom));
    // Rows from a page count as read, although nothing here marked them.
    QVERIFY(history.chat(courseRoom, -1).last().read);
}

// A row is accepted if it is older than the last entry of the list, or if it shares that entry's
// second and its uuid is not yet among the entries of that second. The list in the test is A at
// 10:00:00, then B and C at 09:00:00.
void tst_ChatHistory::isNewHistoryRow_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("uuid");
    QTest::addColumn<bool>("isNew");
    // The oldest entries of the list share one second: a page may end in the middle
    // of such a second, so the next page repeats part of it.
    QTest::newRow("older than the oldest") << "2026-05-01 08:59:59" << "X" << true;
    // X is an unknown uuid and is still refused: for a row newer than the oldest entry the time
    // alone decides.
    QTest::newRow("newer than the oldest") << "2026-05-01 09:00:01" << "X" << false;
    QTest::newRow("same second, uuid of the oldest") << "2026-05-01 09:00:00" << "C" << false;
    QTest::newRow("same second, uuid of another of that second") << "2026-05-01 09:00:00" << "B" << false;
    QTest::newRow("same second, new uuid") << "2026-05-01 09:00:00" << "D" << true;
    // A is in the list, but at 10:00:00. Uuids are compared only within the oldest second, so this
    // row passes.
    QTest::newRow("same second, uuid seen only at a newer time") << "2026-05-01 09:00:00" << "A" << true;
}

void tst_ChatHistory::isNewHistoryRow()
{
    QFETCH(QString, time);
    QFETCH(QString, uuid);
    QFETCH(bool, isNew);
    const QList<ChatMsg> list = {entry("2026-05-01 10:00:00", "A"), entry("2026-05-01 09:00:00", "B"),
                                 entry("2026-05-01 09:00:00", "C")};
    QCOMPARE(ChatHistory::isNewHistoryRow(list, at(time), uuid), isNew);
    // An empty list has no oldest entry to compare with, so it accepts every row of the table,
    // including those refused above.
    QVERIFY(ChatHistory::isNewHistoryRow({}, at(time), uuid));
}

// B at 10:00 and C at 09:00 are both newer than the only entry, A at 08:00, so neither can be
// appended without breaking the order of the list.
void tst_ChatHistory::pageOfNewerRowsAddsNothing()
{
    ChatHistory history;
    history.add(courseRoom, -1, entry("2026-05-01 08:00:00", "A"), true);
    const ChatHistory::PageResult page = history.appendCoursePage(
        {courseRow("2026-05-01 10:00:00", "B"), courseRow("2026-05-01 09:00:00", "C")});
    // With no row added there is no first new position, and -1 says so; a caller must not use it
    // as an index.
    QCOMPARE(page.index, -1);
    QCOMPARE(history.chat(courseRoom, -1).size(), 1);
}

// The peer is whichever of sender and receiver is not the user: the receiver 202 for "mine", the
// sender 202 for "theirs". Both rows thus land in one chat, and none is filed under the user's own
// id.
void tst_ChatHistory::friendRowsAreFiledUnderThePeer()
{
    ChatHistory history;
    const ChatHistory::PageResult page = history.appendFriendPage(
        {friendRow("2026-05-01 10:00:00", "mine", selfId, 202), friendRow("2026-05-01 09:00:00", "theirs", 202, selfId)},
        selfId);
    QCOMPARE(page.chatId, 202);
    QCOMPARE(page.index, 0);
    const QList<ChatMsg> &chat = history.chat(FriendRoomId, 202);
    QCOMPARE(uuids(chat), QStringList({"mine", "theirs"}));
    QVERIFY(history.chat(FriendRoomId, selfId).isEmpty());
    // The ChatMsg fields hold sender and type as numbers, while the JSON checked below holds the
    // same values as text.
    QCOMPARE(chat.first().sendUserId, selfId);
    QCOMPARE(chat.first().typeId, 20);
    const QJsonObject message = chat.first().message;
    QCOMPARE(message.value("sendUserId").toString(), QString::number(selfId));
    QCOMPARE(message.value("reviceUserId").toString(), QString("202"));
    // A friend record names no room, so the conversion supplies this value itself; the same goes
    // for the role "*" below.
    QCOMPARE(message.value("roomId").toString(), QString("888"));
    QCOMPARE(message.value("typeId").toString(), QString("20"));
    QCOMPARE(message.value("voiceSeconds").toString(), QString("7"));
    QCOMPARE(message.value("sendUserRole").toString(), QString("*"));
    QCOMPARE(message.value("msgSendTime").toString(), QString("2026-05-01 10:00:00"));
}

// A recall names its message by uuid alone. The test follows one uuid from the record through
// courseMessage() into the list and then withdraws by it; had the conversion dropped it, the last
// check would still find type 0.
void tst_ChatHistory::courseRowKeepsItsUuidForALaterRecall()
{
    ChatClient client;
    client.chatHistory(courseRoom, -1); // the platform page arrives for a chat already open
    const QJsonObject row = courseRow("2026-05-01 09:00:00", "kept-uuid");
    const QJsonObject message = ChatRecordRow::courseMessage(row);
    QCOMPARE(message.value("uuid").toString(), QString("kept-uuid"));
    QCOMPARE(message.value("roomId").toString(), QString::number(courseRoom));
    QCOMPARE(message.value("sendUsername").toString(), QString("Bob"));
    // A course message has no such key at all, unlike a friend message, where a missing receiver
    // is written as "0".
    QVERIFY(!message.contains("reviceUserId"));
    // The last two arguments are the place and the read state: not in front, and already read,
    // just as a page row is stored.
    client.addToHistory(courseRoom, -1, at("2026-05-01 09:00:00"), 202, 0, message, false, true);
    client.markMessageWithdrawn(courseRoom, -1, "kept-uuid");
    QCOMPARE(client.chatHistory(courseRoom, -1).first().typeId, 999);
}

// Each row changes one key of a complete record and names the message key it should end up in.
// Numbers become their digits, text stays as it is, and a missing or null number becomes "0".
void tst_ChatHistory::recordNumbersBecomeText_data()
{
    QTest::addColumn<bool>("isCourse");
    QTest::addColumn<QString>("recordKey");
    QTest::addColumn<QJsonValue>("value");      // undefined: the key is missing
    QTest::addColumn<QString>("messageKey");
    QTest::addColumn<QString>("text");
    QTest::newRow("number") << true << "ccrType" << QJsonValue(10) << "typeId" << "10";
    QTest::newRow("number in text stays") << true << "ciId" << QJsonValue("5001") << "roomId" << "5001";
    QTest::newRow("missing voice length") << true << "voiceSeconds" << QJsonValue(QJsonValue::Undefined)
                                          << "voiceSeconds" << "0";
    // A default QJsonValue is null, not undefined, so here the key is present but holds no number.
    QTest::newRow("null sender") << true << "uiId" << QJsonValue() << "sendUserId" << "0";
    QTest::newRow("missing course") << true << "ciId" << QJsonValue(QJsonValue::Undefined) << "roomId" << "0";
    QTest::newRow("missing receiver") << false << "reviceUiId" << QJsonValue(QJsonValue::Undefined)
                                      << "reviceUserId" << "0";
    QTest::newRow("missing friend-chat type") << false << "ucrType" << QJsonValue(QJsonValue::Undefined)
                                              << "typeId" << "0";
}

void tst_ChatHistory::recordNumbersBecomeText()
{
    QFETCH(bool, isCourse);
    QFETCH(QString, recordKey);
    QFETCH(QJsonValue, value);
    QFETCH(QString, messageKey);
    QFETCH(QString, text);
    // Holds the keys of both record kinds, so one object can feed either conversion.
    QJsonObject row{{"ccrContent", "hi"}, {"ucrContent", "hi"}, {"createTime", "2026-05-01 09:00:00"},
                    {"ciId", 5001}, {"uiId", 202}, {"reviceUiId", 101}, {"ccrType", 0},
                    {"ucrType", 0}, {"uuid", "u"}, {"voiceSeconds", 3}};
    row.remove(recordKey);
    if (!value.isUndefined())
        row.insert(recordKey, value);
    const QJsonObject message = isCourse ? ChatRecordRow::courseMessage(row) : ChatRecordRow::friendMessage(row);
    // Comparing with a QJsonValue made from text also checks the type: the number 10 would not
    // equal the text "10".
    QCOMPARE(message.value(messageKey), QJsonValue(text));
}

// The results follow entries / 10 + 1 in whole numbers: 9 gives 1, 10 gives 2 and 15 gives 2. In
// the last case page 2 is asked for although half of it may be known, and isNewHistoryRow() drops
// the repeated rows.
void tst_ChatHistory::nextPage_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("page");
    QTest::newRow("empty") << 0 << 1;
    QTest::newRow("one short of a page") << 9 << 1;
    QTest::newRow("one page") << 10 << 2;
    QTest::newRow("page and a half") << 15 << 2;
}

void tst_ChatHistory::nextPage()
{
    QFETCH(int, entries);
    QFETCH(int, page);
    QCOMPARE(ChatRecordRow::nextPage(entries, 10), page);
}

void tst_ChatHistory::messagesOfDay_data()
{
    QTest::addColumn<int>("sender");
    QTest::addColumn<QStringList>("expected");
    // -1 stands for any sender. 0 is not a second wildcard: it is compared like an id and matches
    // none of the messages.
    QTest::newRow("anyone") << -1 << QStringList{"late", "early"};
    QTest::newRow("one sender") << 303 << QStringList{"early"};
    QTest::newRow("zero matches nobody") << 0 << QStringList{};
    QTest::newRow("sender without messages that day") << 404 << QStringList{};
}

// The messages sit on both edges of 1 May: 00:00:00 and 23:59:59 belong to the day, one second
// further on either side does not. They are appended newest first, which is the order expected
// back.
void tst_ChatHistory::messagesOfDay()
{
    QFETCH(int, sender);
    QFETCH(QStringList, expected);
    ChatHistory history;
    history.add(FriendRoomId, 202, entry("2026-05-02 00:00:00", "next day", 404), false);
    history.add(FriendRoomId, 202, entry("2026-05-01 23:59:59", "late", 202), false);
    history.add(FriendRoomId, 202, entry("2026-05-01 00:00:00", "early", 303), false);
    history.add(FriendRoomId, 202, entry("2026-04-30 23:59:59", "day before", 303), false);
    history.add(FriendRoomId, 202, entry("2026-05-01 08:00:00", "without a time", 202), false);
    // This entry was added at 08:00 on the searched day and would be found for "anyone"; with its
    // time cleared it belongs to no day and has to be passed over.
    history.chat(FriendRoomId, 202).last().time = QDateTime(); // a malformed msgSendTime
    QCOMPARE(uuids(history.messagesOfDay(FriendRoomId, 202, sender, QDate(2026, 5, 1))), expected);
}

void tst_ChatHistory::messagesOfTypesKeepsListOrder()
{
    ChatHistory history;
    // All four share one time, so the expected order can come only from their places in the list.
    for (const auto &item : QList<QPair<QString, int>>{{"a", 10}, {"b", 0}, {"c", 20}, {"d", 10}})
        history.add(courseRoom, -1, entry("2026-05-01 10:00:00", item.first, 1, item.second), false);
    // The types serve as a filter, not as an order: the result is a (10), c (20), d (10), not both
    // tens followed by the twenty.
    QCOMPARE(uuids(history.messagesOfTypes(courseRoom, -1, {10, 20})), QStringList({"a", "c", "d"}));
    // The last search result stays until the next search, also over a reset.
    history.clearChats();
    QCOMPARE(uuids(history.messagesOfTypes(courseRoom, -1, {10})), QStringList());
}

// Two messages share the uuid "v". Setting the flag reaches both, while a withdrawal stops at the
// first match from the front, which is the newer one.
void tst_ChatHistory::withdrawMarksOnlyTheNewestAndFlagsMarkAll()
{
    ChatClient client;
    // Each message is put in front and unread, so the list ends up as w at 11:00, v at 10:00, v at
    // 09:00.
    client.addToHistory(FriendRoomId, 202, at("2026-05-01 09:00:00"), 202, 20, {{"uuid", "v"}}, true, false);
    client.addToHistory(FriendRoomId, 202, at("2026-05-01 10:00:00"), 202, 20, {{"uuid", "v"}}, true, false);
    client.addToHistory(FriendRoomId, 202, at("2026-05-01 11:00:00"), 202, 20, {{"uuid", "w"}}, true, false);
    client.setMessageFlag(FriendRoomId, 202, "v", true);
    client.markMessageWithdrawn(FriendRoomId, 202, "v");
    const QList<ChatMsg> &chat = client.chatHistory(FriendRoomId, 202);
    QCOMPARE(chat.at(0).read, false);
    QCOMPARE(chat.at(1).read, true);
    QCOMPARE(chat.at(2).read, true);
    // Type 999 is what a withdrawn message carries.
    QCOMPARE(chat.at(1).typeId, 999);
    QCOMPARE(chat.at(2).typeId, 20);
    QCOMPARE(chat.at(1).message.value("uuid").toString(), QString("v")); // the message stays as it was
}

// Marking or searching a chat that was never opened must do nothing and must not fail. The first
// real message then finds no leftovers and is the only entry.
void tst_ChatHistory::changesToUnknownChatsMakeNoList()
{
    ChatHistory history;
    history.markWithdrawn(FriendRoomId, 9, "x");
    history.setRead(courseRoom, -1, "x", true);
    QVERIFY(history.messagesOfDay(FriendRoomId, 9, -1, QDate(2026, 5, 1)).isEmpty());
    // chat() would make the list; the operations above must not have made one.
    history.add(FriendRoomId, 9, entry("2026-05-01 10:00:00", "first"), true);
    QCOMPARE(history.chat(FriendRoomId, 9).size(), 1);
}

// 12345 is not a kind the client knows and is stored as 999, while 110 is kept. Both go in front,
// so the second call is at index 0.
void tst_ChatHistory::storeMessageNormalisesTheKind()
{
    ChatClient client;
    client.storeMessage(courseRoom, -1, at("2026-05-01 10:00:00"), 1, 12345, {}, true, true);
    client.storeMessage(courseRoom, -1, at("2026-05-01 10:00:01"), 1, 110, {}, true, false);
    QCOMPARE(client.chatHistory(courseRoom, -1).at(0).typeId, 110);
    QCOMPARE(client.chatHistory(courseRoom, -1).at(1).typeId, 999);
}

// The steps build on each other: the records are installed before the server listens, and its
// address is read only after listen() has succeeded.
void tst_ChatHistory::startPlatform()
{
    m_platform = std::make_unique<FakePlatform>();
    // The fake server checks signatures with the client's own key words; the isSignValid checks
    // depend on this.
    m_platform->setSignKeyWords(PlatformApi::signKeyWords());
    m_records = FakeChatRecords();
    for (int minute = 0; minute < 15; ++minute) {
        // Even minutes are sent by the user and odd ones by 202, so a page of the chat mixes both
        // directions and the peer has to be worked out for each row.
        const bool isMine = minute % 2 == 0;
        // The minute is padded to two digits for the time, 5 becoming "05", but not for the uuid,
        // which is "f5".
        m_records.addFriendRecord(friendRow(QString("2026-05-01 10:%1:00").arg(minute, 2, 10, QChar('0')),
                                            QString("f%1").arg(minute), isMine ? selfId : 202, isMine ? 202 : selfId));
    }
    // Newer than all of f0 to f14, so it would lead the first page if records of another chat got
    // into the one with 202.
    m_records.addFriendRecord(friendRow("2026-05-01 11:00:00", "other chat", 303, selfId));
    for (int minute = 0; minute < 3; ++minute)
        m_records.addCourseRecord(courseRow(QString("2026-05-01 09:0%1:00").arg(minute), QString("c%1").arg(minute)));
    m_records.install(*m_platform);
    QVERIFY(m_platform->listen());
    g_strServerIp = m_platform->hostAndPort();
    g_nUserId = selfId;
}

// Keeps the record queries of friend and course chats alike, and leaves out read marks, which go
// to other path words.
QList<FakeRequest> tst_ChatHistory::recordRequests() const
{
    QList<FakeRequest> requests;
    for (const FakeRequest &request : m_platform->requests())
        if (request.pathWord == "cs")
            requests.append(request);
    return requests;
}

void tst_ChatHistory::friendPagesComeOlderAndSignalFromTheSecond()
{
    startPlatform();
    ChatClient client;
    QSignalSpy loaded(&client, &ChatClient::signal_friend_chat_msg_loaded);
    client.queryFriendHistory(202, 10);
    // The wait matters: the page number comes from how many entries the list holds, so the second
    // query must not start before the first ten are stored.
    QTRY_COMPARE(client.chatHistory(FriendRoomId, 202).size(), 10);
    QCOMPARE(loaded.size(), 0); // a first page into an empty chat is only stored

    client.queryFriendHistory(202, 10);
    QVERIFY(loaded.wait());
    // The first page brought f14 to f5. The second starts with f4, which lands at index 10 of the
    // chat with 202.
    QCOMPARE(loaded.first(), QList<QVariant>({202, 10}));
    const QStringList order = uuids(client.chatHistory(FriendRoomId, 202));
    QCOMPARE(order.first(), QString("f14"));
    QCOMPARE(order.last(), QString("f0"));
    QCOMPARE(order.size(), 15);

    const QList<FakeRequest> requests = recordRequests();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.at(0).params.value("page").toString(), QString("1"));
    QCOMPARE(requests.at(1).params.value("page").toString(), QString("2"));
    // The request always names the user as receiver and the friend as sender, though the records
    // that come back go both ways.
    QCOMPARE(requests.at(1).params.value("reviceUiId").toString(), QString::number(selfId));
    QCOMPARE(requests.at(1).params.value("uiId").toString(), QString("202"));
    QVERIFY(requests.at(1).isSignValid);
}

// Unlike the first page into an empty chat, this one is put behind an entry already there, so it
// signals straight away. One entry still means page 1, and c2, the newest record, lands at index
// 1.
void tst_ChatHistory::coursePageBehindALiveMessageSignalsAtOnce()
{
    startPlatform();
    ChatClient client;
    client.addToHistory(courseRoom, -1, at("2026-05-01 12:00:00"), 202, 0, {{"uuid", "live"}}, true, false);
    QSignalSpy loaded(&client, &ChatClient::signal_course_chat_msg_loaded);
    client.queryCourseHistory(int(courseRoom), 10);
    QVERIFY(loaded.wait());
    QCOMPARE(loaded.first(), QList<QVariant>({int(courseRoom), 1}));
    QCOMPARE(uuids(client.chatHistory(courseRoom, -1)), QStringList({"live", "c2", "c1", "c0"}));
    QCOMPARE(recordRequests().first().params.value("page").toString(), QString("1"));
}

// A failed page adds no entries, so the next query works out the same page number. The live
// message makes the list non-empty; without it the page that finally succeeds would be stored with
// no signal.
void tst_ChatHistory::failedPageIsAskedAgain()
{
    startPlatform();
    // The two scripted replies, an error and a dropped connection, use up two of the three
    // queries; the remaining one is answered from the installed records.
    m_platform->script("cs", "friendChat", "queryList", FakeReply::json(FakePlatform::errorReply("服务繁忙")));
    m_platform->script("cs", "friendChat", "queryList", FakeReply::closeConnection());
    ChatClient client;
    client.addToHistory(FriendRoomId, 202, at("2026-05-01 12:00:00"), 202, 0, {{"uuid", "live"}}, true, false);
    QSignalSpy loaded(&client, &ChatClient::signal_friend_chat_msg_loaded);
    client.queryFriendHistory(202, 10);
    client.queryFriendHistory(202, 10);
    client.queryFriendHistory(202, 10);
    QVERIFY(loaded.wait());
    QCOMPARE(loaded.size(), 1);
    // One live message and the ten rows of the single page that got through.
    QCOMPARE(client.chatHistory(FriendRoomId, 202).size(), 11);
    for (const FakeRequest &request : recordRequests())
        QCOMPARE(request.params.value("page").toString(), QString("1"));
}

// The prefix covers both forms of the call, saveOrUpdateFriend for friends and saveOrUpdate for
// courses.
QList<FakeRequest> tst_ChatHistory::readMarkRequests() const
{
    QList<FakeRequest> requests;
    for (const FakeRequest &request : m_platform->requests())
        if (request.method.startsWith("saveOrUpdate"))
            requests.append(request);
    return requests;
}

// Lets a FakeReply travel in a QVariant, which addColumn() and QFETCH need. It has to stand at
// global scope and before their first use with this type.
Q_DECLARE_METATYPE(FakeReply)

void tst_ChatHistory::readMarkGoesOnlyForFriendsAndCachedCourses_data()
{
    QTest::addColumn<int>("roomId"); // -1: updateLastReadTime(kind, id), else markRead(roomId, id)
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("method"); // empty: nothing is sent
    QTest::newRow("friend") << -1 << 1 << 202 << "user/saveOrUpdateFriend";
    // The test puts only friend 202 and course 5001 into DataCenter, so 909 here and 6001 below
    // are unknown to it and nothing is sent.
    QTest::newRow("not a friend") << -1 << 1 << 909 << "";
    QTest::newRow("cached course") << -1 << 2 << int(courseRoom) << "courseJoinUser/saveOrUpdate";
    QTest::newRow("course not cached") << -1 << 2 << 6001 << "";
    QTest::newRow("no chat") << -1 << 0 << 202 << "";
    QTest::newRow("negative id") << -1 << 1 << -1 << "";
    QTest::newRow("unknown kind") << -1 << 3 << 202 << "";
    // With a real room the kind column is not used: markRead() tells friend from course by the
    // room id, and for a course the id may be -1.
    QTest::newRow("friend room") << int(FriendRoomId) << 0 << 202 << "user/saveOrUpdateFriend";
    QTest::newRow("course room") << int(courseRoom) << 0 << -1 << "courseJoinUser/saveOrUpdate";
}

void tst_ChatHistory::readMarkGoesOnlyForFriendsAndCachedCourses()
{
    QFETCH(int, roomId);
    QFETCH(int, kind);
    QFETCH(int, id);
    QFETCH(QString, method);
    startPlatform();
    // The cache has to be filled before the call, since the client decides by it whether to send a
    // mark at all.
    DataCenter::instance()->addFriend(202, "Bob", "/h.png", "13800000002");
    DataCenter::instance()->addCourse(int(courseRoom), "语文", "/c.png", selfId, "王老师");
    ChatClient client;
    if (roomId < 0)
        client.updateLastReadTime(kind, id);
    else
        client.markRead(static_cast<unsigned int>(roomId), id);
    // A page request behind it: once that arrived, a read mark would have too.
    client.queryCourseHistory(int(courseRoom), 10);
    QTRY_COMPARE(recordRequests().size(), 1);
    if (method.isEmpty()) {
        // Nothing signals that a request was not sent, so this leaves a late one some extra time
        // to show up.
        QTest::qWait(100);
        QCOMPARE(readMarkRequests().size(), 0);
        return;
    }
    QTRY_COMPARE(readMarkRequests().size(), 1);
    const FakeRequest request = readMarkRequests().first();
    QCOMPARE(request.service + "/" + request.method, method);
    QVERIFY(request.isSignValid);
    QCOMPARE(request.params.value("flag").toString(), QString("2"));
    QCOMPARE(request.params.value("uiId").toString(), QString::number(selfId));
    // The time of the call isn't known here, so only its format is checked.
    QVERIFY(QDateTime::fromString(request.params.value("lastReadTime").toString(), "yyyy-MM-dd hh:mm:ss").isValid());
    // A friend mark names the friend in uflUiId, a course mark the course in ciId; uiId is the
    // user in both.
    if (request.pathWord == "aas")
        QCOMPARE(request.params.value("uflUiId").toString(), QString("202"));
    else
        QCOMPARE(request.params.value("ciId").toString(), QString::number(courseRoom));
}

// If the platform gives a reason, that text is reported unchanged; a bare status 500 has none, so
// a general network message takes its place.
void tst_ChatHistory::failedReadMarkIsReported_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("notice");
    QTest::newRow("platform error") << FakeReply::json(FakePlatform::errorReply("好友关系已解除")) << "好友关系已解除";
    QTest::newRow("server error status") << FakeReply::status(500) << "网络异常！";
}

void tst_ChatHistory::failedReadMarkIsReported()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, notice);
    startPlatform();
    m_platform->script("aas", "user", "saveOrUpdateFriend", reply);
    DataCenter::instance()->addFriend(202, "Bob", "/h.png", "13800000002");
    // The chat core opens no box of its own: the home window shows what it reports.
    bool wasBoxShown = false;
    // Set up before the request goes out. Closing the box keeps a modal dialog from holding up the
    // test, and the flag makes it fail at the end instead.
    ModalCloser::whenShown([&wasBoxShown](QWidget *modal) {
        wasBoxShown = true;
        modal->close();
    });
    ChatClient client;
    QSignalSpy failed(&client, &ChatClient::signal_request_failed);
    client.updateLastReadTime(1, 202);
    QVERIFY(failed.wait());
    QCOMPARE(failed.at(0).at(0).toString(), notice);
    QVERIFY(!wasBoxShown);
}

KUVO_TEST_MAIN(tst_ChatHistory)
#include "tst_ChatHistory.moc"
