/*
 * Tests the chat client from the text it receives to the signals, histories and sessions that
 * follow. The dispatch tests hand a ready JSON object straight to the receiving slot and read the
 * outcome at once, without a session. The session tests join rooms on a fake message server on
 * this machine and wait for its counts before they send, because a join completes after the call
 * returns. Host, port, user and tickets are process-wide, so they are set anew, along with a new
 * server, before a test runs. The last test runs a second server on its own thread, so that a
 * delivery can be held back in the test thread's queue.
 */
#include "core/ChatClient.h"
#include "core/ChatMessageParser.h"
#include "core/ChatMessageType.h"
#include "core/LoginState.h"

#include "FakeMessageServer/FakeMessageServer.h"

#include "RawMessageClient.h"
#include "TestMain.h"
#include "vz8msgs.h"

#include <QJsonDocument>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QThread>

#include <memory>
#include <vector>

namespace {

// An ordinary course room. It must differ from 888 and 666, which are dispatched by rules of their
// own, and from the 4242 that messageOfType writes into the message body.
constexpr unsigned int courseRoom = 5001;

// The form in which the client puts a message on the wire: no spaces or line breaks, keys in
// QJsonObject's sorted order. That makes the text repeatable, so it can be compared byte for byte
// with what the server received.
QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Every signal of a client, each with a spy, so a test can say which fired.
class SignalRecorder
{
public:
    explicit SignalRecorder(ChatClient &client)
    {
        const QMetaObject *meta = client.metaObject();
        // Starting at methodOffset() leaves out what QObject itself declares, such as destroyed(),
        // so the recorder holds the client's own signals and no noise from the base class.
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() == QMetaMethod::Signal)
                m_spies.emplace_back(method.name(), std::make_unique<QSignalSpy>(&client, method));
        }
    }

    // Gives a name once per emission, so a signal that fired twice is listed twice and an exact
    // comparison also catches doubled signals. The order of emission is lost through sorting; an
    // expected list must be sorted as well.
    QStringList fired() const
    {
        QStringList names;
        for (const auto &entry : m_spies)
            for (int i = 0; i < entry.second->count(); ++i)
                names << QString::fromLatin1(entry.first);
        names.sort();
        return names;
    }

    // Arguments of the first emission of the named signal. An empty list means it did not fire, so
    // callers check for that before they index into the result.
    QList<QVariant> arguments(const char *name) const
    {
        for (const auto &entry : m_spies)
            if (entry.first == name && !entry.second->isEmpty())
                return entry.second->first();
        return {};
    }

private:
    std::vector<std::pair<QByteArray, std::unique_ptr<QSignalSpy>>> m_spies;
};

// Plays the last step of a delivery: the slot gets a room, the receiving user and the parsed
// message, with no connection behind it. The direct connection runs the slot before this returns,
// so tests can check signals and history on the next line without waiting.
void deliver(ChatClient &client, quint32 roomId, quint32 uiId, const QJsonObject &message)
{
    // The slot is looked up by its name and argument types at run time. A renamed slot or changed
    // parameter still compiles and shows up as a failure here. QVERIFY leaves just this helper, so
    // the calling test goes on after such a failure.
    QVERIFY(QMetaObject::invokeMethod(&client, "slot_msg_received", Qt::DirectConnection, Q_ARG(quint32, roomId),
                                      Q_ARG(quint32, uiId), Q_ARG(QJsonObject, message)));
}

// A complete message whose typeId is passed as a JSON value, so that rows can also give a number
// or null in place of text. The roomId in the body, 4242, is deliberately unlike the room it is
// delivered to: a result then shows which of the two was used.
QJsonObject messageOfType(const QJsonValue &typeId, int sender)
{
    return {{"content", "x"},
            {"msgSendTime", "2026-05-01 10:00:00"},
            {"reviceUserId", "7"},
            {"roomId", "4242"},
            {"sendUserId", QString::number(sender)},
            {"typeId", typeId},
            {"uuid", "0b7e2f0c-1111-2222-3333-444455556666"}};
}

// A message server on a thread of its own, so that a delivery can wait in the test
// thread's event queue while the test does something else.
class ServerOnItsThread
{
public:
    ServerOnItsThread()
    {
        // The thread needs a running event loop and m_side must belong to it before run() is
        // called, because run() queues its action to m_side. The server is created inside such an
        // action so that its sockets and timers belong to that thread.
        m_thread.start();
        m_side.moveToThread(&m_thread);
        run([this] {
            m_server = std::make_unique<FakeMessageServer>();
            m_server->listen();
        });
    }
    ~ServerOnItsThread()
    {
        // The server has to go while its thread still runs: it must be destroyed where it was
        // created, and after quit() no event loop would take the action and run() would block
        // forever. Waiting comes last, since a QThread may not be destroyed while running.
        run([this] { m_server.reset(); });
        m_thread.quit();
        m_thread.wait();
    }

    // Runs `action` with the server on its thread and waits for it.
    template <typename Action>
    void run(Action action)
    {
        // The caller blocks until the action has finished, which makes it possible to capture
        // locals by reference and read them right afterwards. Called from the server's own thread,
        // this would wait for itself and never return.
        QMetaObject::invokeMethod(&m_side, action, Qt::BlockingQueuedConnection);
    }
    // To be used inside an action given to run(), as the object lives on the other thread.
    FakeMessageServer &server() { return *m_server; }

private:
    QThread m_thread;
    QObject m_side;
    std::unique_ptr<FakeMessageServer> m_server;
};

} // namespace

// QtTest runs init() and cleanup() around a test, and around each row where a function of the same
// name ending in _data supplies rows. No test therefore sees messages or joins left on the server
// by another.
class tst_ChatClient : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void receivedTextIsParsedOrDropped_data();
    void receivedTextIsParsedOrDropped();
    void dispatchesEveryKindToItsSignal_data();
    void dispatchesEveryKindToItsSignal();
    void systemEventsCarryTheirNumbers();
    void otherClassroomAnswersWithoutObjectContent();
    void deletedFriendIdIsReadAsText_data();
    void deletedFriendIdIsReadAsText();
    void logoutResetClosesRoomsAndEmptiesHistories();

    void buildersWriteTheMessageShape();
    void joinKeepsTheFirstSessionAndLeaveIsSafe();
    void failedSessionIsRetriedOnNextJoin();
    void sendWithoutSessionIsNotShownAsSent();

    void twoClientsExchangeFriendAndCourseMessages();
    void ownFriendMessageFromOtherDeviceIsFiledUnderPeer();
    void forgedSendersChangeNothing_data();
    void forgedSendersChangeNothing();
    void messagesOfAClosedRoomAreDropped();

private:
    void joinBoth(ChatClient &client, unsigned int userId);

    std::unique_ptr<FakeMessageServer> m_server;
};

// The order matters: the server must listen before its port can be read, and the ticket of user
// 101 must be in the login state before it is handed to the message library. User 202 has no login
// state here, so that ticket goes to the library directly.
void tst_ChatClient::init()
{
    m_server = std::make_unique<FakeMessageServer>();
    QVERIFY(m_server->listen());
    g_strChatServerHost = "127.0.0.1";
    g_nChatServerPort = m_server->port();
    g_nUserId = 101;
    g_strTicketId = QString::fromLatin1(m_server->issueTicket(101));
    handLoginTicketToMessages();
    vz8msg::vz8msgs::set_ticket(202, m_server->issueTicket(202).constData());
}

// Clients made as locals in a test are already destroyed at this point, so their sessions end
// before the server does.
void tst_ChatClient::cleanup()
{
    m_server.reset();
}

// Returns before the server has counted the joins. A test that sends afterwards first waits for
// joinedCount, or the message could go out before the other side is in the room.
void tst_ChatClient::joinBoth(ChatClient &client, unsigned int userId)
{
    client.joinRoom(userId, FriendRoomId, "127.0.0.1", m_server->port());
    client.joinRoom(userId, courseRoom, "127.0.0.1", m_server->port());
}

// What separates a message from noise is a whole JSON object. An empty object passes, while
// arrays, bare numbers, the keep-alive word and an object followed by more bytes, as in "{} x", do
// not.
void tst_ChatClient::receivedTextIsParsedOrDropped_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("isMessage");
    QTest::newRow("object") << QByteArray(R"({"typeId":"0","content":"hi"})") << true;
    QTest::newRow("empty object") << QByteArray("{}") << true;
    QTest::newRow("keep-alive") << QByteArray("keepAlive") << false;
    QTest::newRow("array") << QByteArray(R"([{"typeId":"0"}])") << false;
    QTest::newRow("scalar") << QByteArray("42") << false;
    QTest::newRow("not json") << QByteArray("hello {") << false;
    QTest::newRow("empty") << QByteArray("") << false;
    QTest::newRow("object with trailing bytes") << QByteArray("{} x") << false;
}

void tst_ChatClient::receivedTextIsParsedOrDropped()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, isMessage);
    QJsonObject message;
    QCOMPARE(ChatMessageParser::parse(text.constData(), message), isMessage);
}

// The same code can mean different things in different rooms, so the table lists both outcomes per
// code. Code 60, for example, is a friend chat signal in room 888 and a room command in a course
// room, and enters no history in either.
void tst_ChatClient::dispatchesEveryKindToItsSignal_data()
{
    QTest::addColumn<quint32>("roomId");
    QTest::addColumn<QJsonValue>("typeId");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("expectedSignals");
    QTest::addColumn<bool>("isFiled");

    const QString friendChat = "signal_friend_chat_msg_received";
    const QString courseChat = "signal_course_chat_msg_received";
    const QString roomCommand = "signal_room_cmd_msg_received";
    const QString answerCard = "signal_answer_chat_msg_received";
    const QString otherClassroom = "signal_answer_other_classroom_msg_received";
    struct Row
    {
        // Whether the message is kept in a history depends on the code and not on the room, so one
        // flag serves both rows made from an entry. The two lists name the complete set of
        // signals; one more or one fewer fails the row.
        int code;
        bool isFiled;
        QStringList inFriendRoom;
        QStringList inCourseRoom;
    };
    const QList<Row> table = {
        {0, true, {friendChat}, {courseChat}},
        {10, true, {friendChat}, {courseChat}},
        {20, true, {friendChat}, {courseChat}},
        {50, true, {friendChat}, {courseChat}},
        {60, false, {friendChat}, {roomCommand}},
        {61, false, {friendChat}, {roomCommand}},
        {100, true, {friendChat}, {courseChat}},
        {110, true, {friendChat}, {courseChat}},
        {120, false, {"signal_news_chat_msg_received"}, {courseChat}},
        {202, true, {friendChat}, {courseChat}},
        {203, false, {friendChat}, {answerCard}},
        {205, false, {friendChat}, {answerCard}},
        {206, false, {friendChat}, {answerCard}},
        {207, true, {friendChat}, {courseChat}},
        {304, false, {friendChat, otherClassroom}, {courseChat, otherClassroom}},
        {401, false, {friendChat}, {roomCommand}},
        {402, false, {friendChat}, {roomCommand}},
        {403, false, {friendChat}, {roomCommand}},
        {404, false, {"signal_clouddisk_changed"}, {courseChat}},
        {567, false, {"signal_update_balance"}, {courseChat}},
        {678, false, {"signal_bind_wechat"}, {courseChat}},
        {789, false, {"signal_delete_friend"}, {courseChat}},
        {790, false, {"signal_get_coupon"}, {courseChat}},
        {999, false, {friendChat}, {courseChat}},
    };
    // One entry becomes two test rows. Code 304 gives a row for room 888 that expects the friend
    // chat and other-classroom signals, and a row for room 5001 that expects course chat and
    // other-classroom; neither is filed.
    for (const Row &row : table) {
        const QString code = QString::number(row.code);
        QTest::addRow("%d in room 888", row.code) << 888u << QJsonValue(code) << row.code << row.inFriendRoom << row.isFiled;
        QTest::addRow("%d in a course room", row.code) << courseRoom << QJsonValue(code) << row.code << row.inCourseRoom
                                                       << row.isFiled;
    }
    // A code outside the table falls back to 999, which is shown like chat but not filed. So 555
    // in room 888 ends as a friend chat signal of kind 999 with an empty history.
    QTest::newRow("unknown code in room 888 becomes 999")
        << 888u << QJsonValue("555") << 999 << QStringList{friendChat} << false;
    QTest::newRow("unknown code in a course room becomes 999")
        << courseRoom << QJsonValue("1") << 999 << QStringList{courseChat} << false;
    // The code is read as text. The unquoted number 10 is thus not taken as kind 10 but as kind 0,
    // and is filed as text.
    QTest::newRow("number instead of text counts as text")
        << 888u << QJsonValue(10) << 0 << QStringList{friendChat} << true;
    // A default QJsonValue is null, so here the typeId key is present but holds no text; the kind
    // comes out as 0.
    QTest::newRow("missing kind counts as text") << courseRoom << QJsonValue() << 0 << QStringList{courseChat} << true;
    // In room 666 the room decides before the kind does: text and commands alike give the spirit
    // signal. The kind still governs filing, so 0 is kept and 60 is not.
    QTest::newRow("text in room 666 is a spirit message, filed under 666")
        << 666u << QJsonValue("0") << 0 << QStringList{"signal_spirit_msg_received"} << true;
    QTest::newRow("room command in room 666 is a spirit message")
        << 666u << QJsonValue("60") << 60 << QStringList{"signal_spirit_msg_received"} << false;
    QTest::newRow("304 in room 666 also reports the other classroom")
        << 666u << QJsonValue("304") << 304 << QStringList{"signal_spirit_msg_received", otherClassroom} << false;
}

void tst_ChatClient::dispatchesEveryKindToItsSignal()
{
    QFETCH(quint32, roomId);
    QFETCH(QJsonValue, typeId);
    QFETCH(int, kind);
    QFETCH(QStringList, expectedSignals);
    QFETCH(bool, isFiled);

    ChatClient client;
    SignalRecorder recorder(client);
    const int sender = 202;
    deliver(client, roomId, 101, messageOfType(typeId, sender));

    // fired() is sorted, so the expectation has to be too. Comparing whole lists also proves that
    // no further signal fired.
    expectedSignals.sort();
    QCOMPARE(recorder.fired(), expectedSignals);
    // The kind handed on is the normalised one, wherever a signal carries it.
    const QList<QPair<const char *, int>> kindArgument = {{"signal_friend_chat_msg_received", 3},
                                                           {"signal_course_chat_msg_received", 3},
                                                           {"signal_answer_chat_msg_received", 3},
                                                           {"signal_room_cmd_msg_received", 2}};
    // The number is the position of the kind among that signal's arguments. Signals that did not
    // fire for this row are skipped, and whether they should have fired was settled by the list
    // comparison above.
    for (const auto &signal : kindArgument) {
        const QList<QVariant> arguments = recorder.arguments(signal.first);
        if (!arguments.isEmpty())
            QCOMPARE(arguments.at(signal.second).toInt(), kind);
    }
    // The spirit signal carries the room named inside the message, 4242, and not the 666 it
    // arrived in. The history below is nevertheless looked up under 666.
    if (roomId == SpiritRoomId)
        QCOMPARE(recorder.arguments("signal_spirit_msg_received").at(0).toUInt(), 4242u);

    // Friend histories are kept per peer, so the key is the other user, here the sender 202. A
    // course or spirit room has one shared history under -1.
    const int chatId = roomId == FriendRoomId ? sender : -1;
    const QList<ChatMsg> &history = client.chatHistory(roomId, chatId);
    QCOMPARE(history.size(), isFiled ? 1 : 0);
    if (isFiled) {
        QCOMPARE(history.first().typeId, kind);
        QCOMPARE(history.first().read, false); // someone else's message
    }
}

// Each kind keeps its number in a field of its own, written as text, and the signal hands it on as
// an integer: nrfParentId "77" arrives as 77.
void tst_ChatClient::systemEventsCarryTheirNumbers()
{
    ChatClient client;
    QSignalSpy cloudDisk(&client, &ChatClient::signal_clouddisk_changed);
    QSignalSpy deletedFriend(&client, &ChatClient::signal_delete_friend);
    QSignalSpy answers(&client, &ChatClient::signal_answer_other_classroom_msg_received);
    QSignalSpy answerCard(&client, &ChatClient::signal_answer_chat_msg_received);

    QJsonObject folder = messageOfType("404", 1);
    folder.insert("nrfParentId", "77");
    deliver(client, FriendRoomId, 101, folder);
    QJsonObject deleted = messageOfType("789", 1);
    deleted.insert("targetId", "3003");
    deliver(client, FriendRoomId, 101, deleted);
    QJsonObject card = messageOfType("205", 1);
    card.insert("questionId", "912");
    deliver(client, courseRoom, 101, card);
    QJsonObject other = messageOfType("304", 1);
    // Here the content is a real JSON object with plain numbers, but the answer list inside it is
    // JSON written as text. It has to be parsed a second time to give the array of two entries
    // checked below.
    other.insert("content", QJsonObject{{"tiId", 15}, {"isTeacher", 1},
                                        {"coursePeroidAnswersList", R"([{"a":"B"},{"a":"C"}])"}});
    deliver(client, courseRoom, 101, other);

    // value() yields an empty list or variant when nothing was recorded. A signal that did not
    // fire then reads as 0 and fails the comparison, where at() would stop the program.
    QCOMPARE(cloudDisk.value(0).value(0).toInt(), 77);
    QCOMPARE(deletedFriend.value(0).value(0).toInt(), 3003);
    QCOMPARE(answerCard.value(0).value(2).toUInt(), 912u);
    QCOMPARE(answers.size(), 1);
    QCOMPARE(answers.first().at(0).toInt(), 15);
    QCOMPARE(answers.first().at(1).toInt(), 1);
    QCOMPARE(answers.first().at(2).toJsonArray().size(), 2);
}

// Content that is text, even if the text itself is valid JSON, is not opened. The signal still
// fires, with 0, 0 and an empty array, so receivers must cope with an answer that names no
// question.
void tst_ChatClient::otherClassroomAnswersWithoutObjectContent()
{
    ChatClient client;
    QSignalSpy answers(&client, &ChatClient::signal_answer_other_classroom_msg_received);
    QJsonObject other = messageOfType("304", 1);
    other.insert("content", R"({"tiId":15})"); // text, not an object
    deliver(client, courseRoom, 101, other);
    QCOMPARE(answers.size(), 1);
    QCOMPARE(answers.first().at(0).toInt(), 0);
    QCOMPARE(answers.first().at(1).toInt(), 0);
    QVERIFY(answers.first().at(2).toJsonArray().isEmpty());
}

// Nothing but numeric text gives an id. The JSON number 3003 yields 0, just as "abc" or a missing
// field does.
void tst_ChatClient::deletedFriendIdIsReadAsText_data()
{
    QTest::addColumn<QJsonValue>("targetId");
    QTest::addColumn<int>("friendId");
    QTest::newRow("text") << QJsonValue("3003") << 3003;
    QTest::newRow("number") << QJsonValue(3003) << 0;
    QTest::newRow("boolean") << QJsonValue(true) << 0;
    QTest::newRow("no number") << QJsonValue("abc") << 0;
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 0;
}

void tst_ChatClient::deletedFriendIdIsReadAsText()
{
    QFETCH(QJsonValue, targetId);
    QFETCH(int, friendId);
    ChatClient client;
    QSignalSpy deletedFriend(&client, &ChatClient::signal_delete_friend);
    QJsonObject deleted = messageOfType("789", 1);
    // The undefined row stands for a message without the field, so nothing is inserted.
    if (!targetId.isUndefined())
        deleted.insert("targetId", targetId);
    deliver(client, FriendRoomId, 101, deleted);
    // The signal fires even when no id could be read, so a receiver can be told of friend 0.
    QCOMPARE(deletedFriend.size(), 1);
    QCOMPARE(deletedFriend.first().at(0).toInt(), friendId);
}

void tst_ChatClient::logoutResetClosesRoomsAndEmptiesHistories()
{
    // Before the program's client exists there is nothing to reset.
    ChatClient::logoutReset();
    // The program-wide client is made on this first call. The reset is expected to empty this very
    // object and not replace it, since other code may hold the pointer.
    ChatClient *client = ChatClient::instance();
    joinBoth(*client, 101);
    QTRY_COMPARE(m_server->joinedCount(FriendRoomId), 1);
    QTRY_COMPARE(m_server->joinedCount(courseRoom), 1);
    const QDateTime time(QDate(2026, 5, 1), QTime(10, 0));
    // These entries go straight into the histories, one under peer 202 and one under the shared
    // key -1, without passing through the server. That is why the server's count of received
    // messages is still 0 before the send further down.
    client->addToHistory(FriendRoomId, 202, time, 202, ChatText, messageOfType("0", 202), true, false);
    client->addToHistory(courseRoom, -1, time, 303, ChatText, messageOfType("0", 303), true, false);
    const QList<ChatMsg> &found = client->messagesOfTypes(courseRoom, -1, {ChatText});
    QCOMPARE(found.size(), 1);

    ChatClient::logoutReset();
    QCOMPARE(ChatClient::instance(), client);
    // The client forgets the rooms at once, whereas the server notices the closed connections a
    // little later; hence a plain check here and waiting ones for the counts.
    QVERIFY(!client->hasRoom(FriendRoomId));
    QVERIFY(!client->hasRoom(courseRoom));
    QTRY_COMPARE(m_server->joinedCount(FriendRoomId), 0);
    QTRY_COMPARE(m_server->joinedCount(courseRoom), 0);
    QVERIFY(client->chatHistory(FriendRoomId, 202).isEmpty());
    QVERIFY(client->chatHistory(courseRoom, -1).isEmpty());
    // The last search result is no history; it stays.
    QCOMPARE(found.size(), 1);

    // The next message to a room opens it again.
    client->sendMessage(courseRoom, ChatClient::makeCourseMessage(courseRoom, 0, 0, "还在吗", 101, "", "A"), "*");
    // sendMessage is given no address, so the room is opened with the host and port that init()
    // put in the globals. The message waits for the join and is not lost: the server ends up with
    // exactly one.
    QVERIFY(client->hasRoom(courseRoom));
    QTRY_COMPARE(m_server->joinedCount(courseRoom), 1);
    QTRY_COMPARE(m_server->received().size(), 1);
    // This client outlives the function unless deleted, and its open room must be closed before
    // cleanup() removes the server.
    delete client;
}

void tst_ChatClient::buildersWriteTheMessageShape()
{
    // A receiver of 0 or -1 means the whole room and is written as "*". A positive id, such as 33
    // below, is written as its digits.
    QCOMPARE(ChatClient::makeCourseMessage(9, 0, 0, "a", 1, "", "n").value("reviceUserId").toString(), QString("*"));
    QCOMPARE(ChatClient::makeCourseMessage(9, -1, 0, "a", 1, "", "n").value("reviceUserId").toString(), QString("*"));
    const QJsonObject message = ChatClient::makeCourseMessage(9, 33, 20, "a", 1, "/h.png", "n");
    QCOMPARE(message.value("reviceUserId").toString(), QString("33"));
    QCOMPARE(message.value("typeId").toString(), QString("20"));
    QCOMPARE(message.value("sendUserRole").toString(), QString("*"));
    QVERIFY(ChatMessageParser::timeField(message, "msgSendTime").isValid());

    const QString uuid = message.value("uuid").toString();
    // 32 hexadecimal digits and 4 hyphens make 36 characters. QUuid's default text adds braces and
    // would have 38, so this fixes the form without them, in lower case.
    QCOMPARE(uuid.size(), 36);
    QVERIFY(!uuid.contains('{') && !uuid.contains('}'));
    QCOMPARE(uuid, uuid.toLower());
    QVERIFY(uuid != ChatClient::makeCourseMessage(9, 33, 20, "a", 1, "", "n").value("uuid").toString());

    const QJsonObject recall = ChatClient::makeRecallMessage(9, uuid, "张三撤回了一条消息", 202, 1, "张三", 0);
    // QJsonObject returns its keys sorted, so the list can be compared as it stands. The
    // comparison is exact: a recall has no msgSendTime and no sendUserRole, unlike a course
    // message.
    QStringList keys = recall.keys();
    QCOMPARE(keys, QStringList({"content", "reviceUserId", "roomId", "sendUserId", "sendUsername", "typeId", "uuid"}));
    // The content of a recall is itself JSON stored as text. Its inner uuid names the message
    // being withdrawn, while the outer one belongs to the recall.
    const QJsonObject inner = QJsonDocument::fromJson(recall.value("content").toString().toUtf8()).object();
    QCOMPARE(inner.value("uuid").toString(), uuid);
    QCOMPARE(inner.value("content").toString(), QString("张三撤回了一条消息"));

    const QJsonObject gift = QJsonDocument::fromJson(
        ChatClient::makeGiftContent("a", "b", "花", 3, 12, "/g.png").toUtf8()).object();
    // Count and id are passed as numbers but written as text, so a reader must not expect JSON
    // numbers: 3 becomes "3".
    QCOMPARE(gift.value("giftCount").toString(), QString("3"));
    QCOMPARE(gift.value("giftId").toString(), QString("12"));
    QCOMPARE(gift.value("reviceUsername").toString(), QString("b"));
}

void tst_ChatClient::joinKeepsTheFirstSessionAndLeaveIsSafe()
{
    ChatClient client;
    client.joinRoom(101, courseRoom, "127.0.0.1", m_server->port());
    QTRY_COMPARE(m_server->joinedCount(courseRoom), 1);
    // Another address for an open room is not used: still one connection.
    client.joinRoom(101, courseRoom, "127.0.0.2", 1);
    QVERIFY(client.hasRoom(courseRoom));
    // Leaving a room that was never joined must neither fail nor create an entry for it.
    client.leaveRoom(777);
    QVERIFY(!client.hasRoom(777));
    client.leaveRoom(courseRoom);
    QVERIFY(!client.hasRoom(courseRoom));
    QTRY_COMPARE(m_server->joinedCount(courseRoom), 0);
}

void tst_ChatClient::failedSessionIsRetriedOnNextJoin()
{
    ChatClient client;
    client.joinRoom(101, courseRoom, "127.0.0.1", 0); // the library makes no client for port 0
    // A failed session must leave no entry behind. As a join to an open room is ignored, a
    // leftover entry would make the second join do nothing, and the room would stay dead.
    QVERIFY(!client.hasRoom(courseRoom));
    client.joinRoom(101, courseRoom, "127.0.0.1", m_server->port());
    QVERIFY(client.hasRoom(courseRoom));
    QTRY_COMPARE(m_server->joinedCount(courseRoom), 1);
}

void tst_ChatClient::sendWithoutSessionIsNotShownAsSent()
{
    // Changed after init(), so that the send finds no open room and cannot open one either.
    g_nChatServerPort = 0; // no session can be made
    ChatClient client;
    QSignalSpy shown(&client, &ChatClient::signal_friend_chat_msg_received);
    client.sendMessage(FriendRoomId, ChatClient::makeCourseMessage(888, 202, 0, "hi", 101, "", "A"), "888");
    // No waiting is needed: a friend message that does go out is shown before sendMessage returns,
    // so a wrong signal would already be in the spy.
    QCOMPARE(shown.size(), 0);
    QVERIFY(client.chatHistory(FriendRoomId, 202).isEmpty());
}

void tst_ChatClient::twoClientsExchangeFriendAndCourseMessages()
{
    ChatClient alice;
    ChatClient bob;
    joinBoth(alice, 101);
    joinBoth(bob, 202);
    // Both users must be in both rooms first, since the tests below depend on the server passing
    // messages to connections that are already there.
    QTRY_COMPARE(m_server->joinedCount(FriendRoomId), 2);
    QTRY_COMPARE(m_server->joinedCount(courseRoom), 2);

    QSignalSpy aliceFriend(&alice, &ChatClient::signal_friend_chat_msg_received);
    QSignalSpy bobFriend(&bob, &ChatClient::signal_friend_chat_msg_received);
    const QJsonObject hello = ChatClient::makeCourseMessage(888, 202, 0, "你好", 101, "/a.png", "Alice");
    alice.sendMessage(FriendRoomId, hello, "888");
    // The sender sees its message at once, under the receiver's id.
    QCOMPARE(aliceFriend.size(), 1);
    // In the friend signal argument 1 is the sender, 2 the receiver, 3 the kind and 4 the message.
    // The course signal is laid out differently: there 0 is the room and 2 the sender.
    QCOMPARE(aliceFriend.first().at(2).toUInt(), 202u);
    QCOMPARE(alice.chatHistory(FriendRoomId, 202).size(), 1);
    QVERIFY(alice.chatHistory(FriendRoomId, 202).first().read);

    // wait() runs the event loop, which is what lets the delivery come in. Bob files it under the
    // sender 101 and as unread, whereas Alice filed the same message under the receiver 202 and as
    // read.
    QVERIFY(bobFriend.wait());
    QCOMPARE(bobFriend.first().at(1).toUInt(), 101u);
    QCOMPARE(bobFriend.first().at(2).toUInt(), 202u);
    QCOMPARE(bobFriend.first().at(4).toJsonObject().value("content").toString(), QString("你好"));
    QCOMPARE(bob.chatHistory(FriendRoomId, 101).size(), 1);
    QVERIFY(!bob.chatHistory(FriendRoomId, 101).first().read);
    QCOMPARE(aliceFriend.size(), 1); // not delivered back to the sending connection

    QSignalSpy aliceCourse(&alice, &ChatClient::signal_course_chat_msg_received);
    QSignalSpy bobCourse(&bob, &ChatClient::signal_course_chat_msg_received);
    bob.sendMessage(courseRoom, ChatClient::makeCourseMessage(courseRoom, 0, 0, "大家好", 202, "", "Bob"), "*");
    QVERIFY(bobCourse.isEmpty()); // a course message shows once the room delivers it
    QTRY_COMPARE(aliceCourse.size(), 1);
    QTRY_COMPARE(bobCourse.size(), 1);
    QCOMPARE(aliceCourse.first().at(0).toUInt(), courseRoom);
    QCOMPARE(aliceCourse.first().at(2).toUInt(), 202u);
    QVERIFY(!alice.chatHistory(courseRoom, -1).first().read);
    // Read means sent by oneself. Both clients share the global user 101, yet Bob's own message
    // counts as read for him, so the comparison goes by the user who joined the room and not by
    // the global one.
    QVERIFY(bob.chatHistory(courseRoom, -1).first().read);

    QCOMPARE(m_server->received().size(), 2);
    // The text goes out exactly as built, with nothing added or reordered on the way.
    QCOMPARE(m_server->received().first().text, compact(hello).toUtf8());
}

// The server also passes a message to the sender's other connections. There the sender is the user
// itself, so filing by sender would open a chat with oneself under 101. The receiver 202 has to be
// the key, and the message counts as read.
void tst_ChatClient::ownFriendMessageFromOtherDeviceIsFiledUnderPeer()
{
    ChatClient phone;
    ChatClient desktop; // the same user on a second device
    ChatClient bob;
    phone.joinRoom(101, FriendRoomId, "127.0.0.1", m_server->port());
    desktop.joinRoom(101, FriendRoomId, "127.0.0.1", m_server->port());
    bob.joinRoom(202, FriendRoomId, "127.0.0.1", m_server->port());
    QTRY_COMPARE(m_server->joinedCount(FriendRoomId), 3);

    QSignalSpy echoed(&desktop, &ChatClient::signal_friend_chat_msg_received);
    phone.sendMessage(FriendRoomId, ChatClient::makeCourseMessage(888, 202, 0, "hi", 101, "", "A"), "888");
    QVERIFY(echoed.wait());
    QCOMPARE(echoed.first().at(1).toUInt(), 101u);
    QCOMPARE(echoed.first().at(2).toUInt(), 202u);
    QCOMPARE(desktop.chatHistory(FriendRoomId, 202).size(), 1);
    QVERIFY(desktop.chatHistory(FriendRoomId, 202).first().read);
    QVERIFY(desktop.chatHistory(FriendRoomId, 101).isEmpty());
}

// Every row travels over the connection of user 909. Some messages put another user in sendUserId;
// others honestly say 909 but are of a kind, or for a room, that is not for users to send.
void tst_ChatClient::forgedSendersChangeNothing_data()
{
    QTest::addColumn<quint32>("roomId");
    QTest::addColumn<QString>("receiver");
    QTest::addColumn<QJsonObject>("forgery");

    // User 909 has an account and a ticket of its own; the teacher of the course is 303,
    // the user's friend 202, the user 101.
    const auto named = [](const QString &typeId, const QString &sender, QJsonObject members = {}) {
        // insert() replaces a key that is already there, so these four fields hold what the lambda
        // sets, whatever the row's extra members contain.
        members.insert("typeId", typeId);
        members.insert("sendUserId", sender);
        members.insert("msgSendTime", "2026-05-01 10:00:00");
        members.insert("uuid", "0b7e2f0c-aaaa-bbbb-cccc-444455556666");
        return members;
    };
    QTest::newRow("friend chat as the friend") << FriendRoomId << "888"
        << named("0", "202", {{"reviceUserId", "101"}, {"content", "借我点钱"}});
    QTest::newRow("kick in the teacher's name") << courseRoom << "*"
        << named("60", "303", {{"reviceUserId", "101"}, {"roomId", "5001"}});
    QTest::newRow("forbid in the teacher's name") << courseRoom << "*"
        << named("61", "303", {{"reviceUserId", "*"}, {"content", "Y"}});
    QTest::newRow("classroom frozen") << courseRoom << "*" << named("401", "909", {{"roomId", 5001}});
    QTest::newRow("teacher changed") << courseRoom << "*" << named("403", "909", {{"roomId", 5001}});
    QTest::newRow("removal in the teacher's name") << courseRoom << "*"
        << named("207", "303", {{"content", R"({"content":"老师删除了一条消息","uuid":"u"})"}});
    QTest::newRow("question in the teacher's name") << courseRoom << "*"
        << named("203", "303", {{"questionId", "7"}});
    QTest::newRow("answer for another student") << courseRoom << "*"
        << named("205", "101", {{"questionId", "7"}});
    // Kind 110 is shown and filed when it arrives in good order, as the dispatch table has it.
    // Here it must vanish because of its sender, not its kind.
    QTest::newRow("lesson card in the teacher's name") << courseRoom << "*"
        << named("110", "303", {{"content", R"({"option":"start","classroomType":"1","lessonId":"57"})"}});
    QTest::newRow("friend deleted, a platform event") << FriendRoomId << "888"
        << named("789", "909", {{"reviceUserId", "101"}, {"targetId", "202"}});
    QTest::newRow("answers of another classroom") << courseRoom << "*" << named("304", "909");
    QTest::newRow("spirit message") << SpiritRoomId << "*" << named("0", "909", {{"roomId", "5001"}});
}

void tst_ChatClient::forgedSendersChangeNothing()
{
    QFETCH(quint32, roomId);
    QFETCH(QString, receiver);
    QFETCH(QJsonObject, forgery);
    ChatClient client;
    client.joinRoom(101, roomId, "127.0.0.1", m_server->port());
    QTRY_COMPARE(m_server->joinedCount(roomId), 1);
    RawMessageClient attacker;
    QVERIFY(attacker.join(m_server->port(), 909, roomId, m_server->issueTicket(909)));
    // Made after the join and before the send, so it records what the messages cause and nothing
    // from setting up.
    SignalRecorder recorder(client);

    attacker.send(receiver, QJsonDocument(forgery).toJson(QJsonDocument::Compact));
    // The marker may be posted only once the server has the first message; otherwise it could
    // overtake it and prove nothing.
    QTRY_COMPARE(m_server->received().size(), 1);
    // The platform's own message behind it shows the forgery had its turn.
    const QJsonObject marker{{"typeId", "0"}, {"sendUserId", "1"}, {"roomId", "5001"}, {"content", "marker"}};
    m_server->post(101, roomId, QJsonDocument(marker).toJson(QJsonDocument::Compact));
    QTRY_VERIFY(!recorder.fired().isEmpty());
    // The wait above ends with the first signal, whichever message caused it. This pause gives a
    // second one time to show up before the exact comparison.
    QTest::qWait(50);
    const QString markerSignal = roomId == SpiritRoomId ? "signal_spirit_msg_received"
                                 : roomId == FriendRoomId ? "signal_friend_chat_msg_received"
                                                          : "signal_course_chat_msg_received";
    QCOMPARE(recorder.fired(), QStringList{markerSignal});
    const QList<ChatMsg> &filed = client.chatHistory(roomId, roomId == FriendRoomId ? 202 : -1);
    QVERIFY(filed.isEmpty() || filed.first().message.value("content").toString() == "marker");
    // The marker comes from user 1, so in the friend room it is filed under 1 and the history of
    // 202 must stay empty. In the other rooms it sits under the shared key -1 as the single entry.
    QCOMPARE(filed.size(), roomId == FriendRoomId ? 0 : 1);

    // Under its own name the same user is heard where users may speak.
    QJsonObject honest{{"typeId", "0"}, {"sendUserId", "909"}, {"reviceUserId", "101"}, {"content", "我是909"}};
    // This guards against passing by dropping everything from 909: its own chat must bring a
    // second signal after the marker's. The spirit room is left out, as users do not speak there.
    if (roomId != SpiritRoomId) {
        attacker.send(receiver, QJsonDocument(honest).toJson(QJsonDocument::Compact));
        QTRY_COMPARE(recorder.fired().size(), 2);
    }
}

void tst_ChatClient::messagesOfAClosedRoomAreDropped()
{
    // With a server on the test thread, running its event loop to send would also run the client's
    // pending deliveries. A separate thread lets the message arrive while the test thread stands
    // still.
    ServerOnItsThread side;
    quint16 port = 0;
    side.run([&] {
        port = side.server().port();
        // The ticket from init() was issued by the other server, so user 101 needs one from this
        // server to get in.
        vz8msg::vz8msgs::set_ticket(101, side.server().issueTicket(101).constData());
    });
    // Asks on the server's thread. QTRY_COMPARE calls this repeatedly and runs the test thread's
    // event loop in between, which the client needs to finish joining.
    const auto joined = [&] {
        int count = 0;
        side.run([&] { count = side.server().joinedCount(courseRoom); });
        return count;
    };

    ChatClient client;
    QSignalSpy shown(&client, &ChatClient::signal_course_chat_msg_received);
    client.joinRoom(101, courseRoom, "127.0.0.1", port);
    QTRY_COMPARE(joined(), 1);
    const QJsonObject old{{"typeId", "0"}, {"sendUserId", "1"}, {"content", "上一次登录的"}};
    side.run([&] { side.server().post(101, courseRoom, QJsonDocument(old).toJson(QJsonDocument::Compact)); });
    // A sleep and not qWait(), which would process the queue and show the message before the room
    // is closed.
    QThread::msleep(500); // the session hands it on; it waits in this thread's queue

    // Closed and opened again, as a logout and the next login do.
    client.leaveRoom(courseRoom);
    client.joinRoom(101, courseRoom, "127.0.0.1", port);
    // Now the queue is processed, and the old message meets an open room with the same number.
    // Asking merely whether the room is open would let it through; it has to be recognised as
    // belonging to the earlier session.
    QTest::qWait(200);
    QCOMPARE(shown.size(), 0);
    QVERIFY(client.chatHistory(courseRoom, -1).isEmpty());
    client.leaveRoom(courseRoom);
}

KUVO_TEST_GUILESS_MAIN(tst_ChatClient)
#include "tst_ChatClient.moc"
