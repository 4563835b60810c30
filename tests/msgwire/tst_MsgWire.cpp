/*
 * Runs the vz8msgs client against a FakeMessageServer on the local machine and checks joining,
 * delivery, reconnecting and resending. The client's callbacks arrive on its own thread;
 * QueuedObserver turns them into signals on the test thread, where spies count them while the QTRY
 * macros keep the event loop running. A user's ticket has to be set before the client is created,
 * since the join depends on it. In each test the server and observer are declared before the
 * client, so the client is destroyed first and never calls into a dead observer.
 */
#include "vz8msgs.h"

#include "FakeMessageServer/FakeMessageServer.h"

#include "RawMessageClient.h"
#include "TestMain.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <memory>

namespace {

// Hands the library's callbacks (from its thread) to the test thread as signals.
class QueuedObserver : public QObject, public vz8msg::msg_observer
{
    Q_OBJECT
public:
    void recieved_msg(const char *text, unsigned int, unsigned int senderId) override
    {
        // Copied here because the lambda runs later, when the caller's buffer may be gone.
        const QByteArray copy(text);
        // With this object as context, Qt discards calls still queued when the observer is
        // destroyed.
        QMetaObject::invokeMethod(this, [this, copy, senderId] { emit received(copy, senderId); },
                                  Qt::QueuedConnection);
    }
    // The tests below expect 1 after a successful join and 0 after a refused one.
    void connect2msgs_state(int state) override
    {
        QMetaObject::invokeMethod(this, [this, state] { emit stateReported(state); }, Qt::QueuedConnection);
    }
    void disconnect_from_msgs() override
    {
        QMetaObject::invokeMethod(this, [this] { emit disconnected(); }, Qt::QueuedConnection);
    }

signals:
    void received(QByteArray text, uint senderId);
    void stateReported(int state);
    void disconnected();
};

} // namespace

class tst_MsgWire : public QObject
{
    Q_OBJECT
private slots:
    void unusableArgumentsGiveNoClient();
    void deliversToEveryConnectionOfTheAddressedUser();
    void reconnectsAfterDropAndSendsWhatWasQueued();
    void refusedJoinIsRetriedWithGrowingDelay();
    void joinNeedsTheTicketOfItsUser_data();
    void joinNeedsTheTicketOfItsUser();
    void deliveriesNameTheUserWhoSent();
    void messageLostWithItsConnectionLeavesAgain();
};

namespace {

// Issues a ticket, sets it, then creates the client; the caller owns the result. It returns
// without waiting for the join, so tests wait for joinedCount() or a reported state before relying
// on the connection.
vz8msg::vz8msgs *joinedClient(QueuedObserver &observer, FakeMessageServer &server, unsigned int uiId,
                              unsigned int roomId)
{
    vz8msg::vz8msgs::set_ticket(uiId, server.issueTicket(uiId).constData());
    return vz8msg::vz8msgs::create(&observer, uiId, roomId, "127.0.0.1", server.port());
}

} // namespace

// Each call spoils just one argument: the observer, the host (empty, then null) or the port.
void tst_MsgWire::unusableArgumentsGiveNoClient()
{
    QueuedObserver observer;
    QVERIFY(!vz8msg::vz8msgs::create(nullptr, 1, 2, "127.0.0.1", 1000));
    QVERIFY(!vz8msg::vz8msgs::create(&observer, 1, 2, "", 1000));
    QVERIFY(!vz8msg::vz8msgs::create(&observer, 1, 2, nullptr, 1000));
    QVERIFY(!vz8msg::vz8msgs::create(&observer, 1, 2, "127.0.0.1", 0));
}

void tst_MsgWire::deliversToEveryConnectionOfTheAddressedUser()
{
    FakeMessageServer server;
    QVERIFY(server.listen());
    QueuedObserver first, second, other;
    std::unique_ptr<vz8msg::vz8msgs> a(joinedClient(first, server, 5, 100000));
    std::unique_ptr<vz8msg::vz8msgs> b(joinedClient(second, server, 5, 100000));
    std::unique_ptr<vz8msg::vz8msgs> c(joinedClient(other, server, 6, 100000));
    // All three must be in the room before the send, or a connection joining late could miss the
    // message.
    QTRY_COMPARE(server.joinedCount(100000), 3);

    QSignalSpy firstGot(&first, &QueuedObserver::received);
    QSignalSpy secondGot(&second, &QueuedObserver::received);
    QSignalSpy otherGot(&other, &QueuedObserver::received);
    QCOMPARE(a->send(R"({"content":"x"})", "5"), 0);
    QTRY_COMPARE(firstGot.size(), 1); // the sender's own connection included
    QTRY_COMPARE(secondGot.size(), 1);
    QCOMPARE(secondGot.first().first().toByteArray(), QByteArray(R"({"content":"x"})"));
    QCOMPARE(otherGot.size(), 0);
    QCOMPARE(a->send(nullptr, "5"), -1);
}

void tst_MsgWire::reconnectsAfterDropAndSendsWhatWasQueued()
{
    FakeMessageServer server;
    QVERIFY(server.listen());
    QueuedObserver observer;
    QSignalSpy states(&observer, &QueuedObserver::stateReported);
    QSignalSpy lost(&observer, &QueuedObserver::disconnected);
    std::unique_ptr<vz8msg::vz8msgs> client(joinedClient(observer, server, 9, 4711));
    QVERIFY(client);
    QTRY_COMPARE(states.size(), 1);
    QCOMPARE(states.first().first().toInt(), 1);

    server.dropConnections();
    // The loss has to be seen before sending; otherwise the message might still go out on the old
    // connection and the queue would not be tested.
    QTRY_COMPARE(lost.size(), 1);
    // Sent while the connection is down: it leaves once the client is back.
    QCOMPARE(client->send("after the drop", "*"), 0);
    // Exactly one more report, and it is 1: the first attempt to reconnect succeeds.
    QTRY_COMPARE(states.size(), 2);
    QCOMPARE(states.last().first().toInt(), 1);
    QTRY_COMPARE(server.received().size(), 1);
    QCOMPARE(server.received().first().text, QByteArray("after the drop"));
}

void tst_MsgWire::refusedJoinIsRetriedWithGrowingDelay()
{
    FakeMessageServer server;
    QVERIFY(server.listen());
    // Set before the client exists, so that its very first join is refused.
    server.setRefuseJoins(true);
    QueuedObserver observer;
    QList<qint64> failuresAtMs;
    QElapsedTimer clock;
    clock.start();
    connect(&observer, &QueuedObserver::stateReported, this, [&](int state) {
        if (state == 0)
            failuresAtMs.append(clock.elapsed());
    });
    std::unique_ptr<vz8msg::vz8msgs> client(joinedClient(observer, server, 9, 4711));
    QTRY_COMPARE_WITH_TIMEOUT(failuresAtMs.size(), 3, 5000);
    // No tight loop: the gaps follow the delay of 500 ms, doubling.
    QVERIFY2(failuresAtMs[1] - failuresAtMs[0] >= 450, qPrintable(QString::number(failuresAtMs[1] - failuresAtMs[0])));
    // With failures at about 10, 510 and 1510 ms the gaps are 500 and 1000; both bounds allow 50
    // ms less for timer jitter.
    QVERIFY2(failuresAtMs[2] - failuresAtMs[1] >= 950, qPrintable(QString::number(failuresAtMs[2] - failuresAtMs[1])));

    server.setRefuseJoins(false);
    QSignalSpy states(&observer, &QueuedObserver::stateReported);
    // The next attempt may be about 2 s away after another doubling, hence the long wait. Only the
    // last state counts, as a 0 from an earlier refusal may still be queued.
    QTRY_VERIFY_WITH_TIMEOUT(!states.isEmpty() && states.last().first().toInt() == 1, 5000);
}

// The rows hold placeholders because real tickets exist only once the test body has its server
// running.
void tst_MsgWire::joinNeedsTheTicketOfItsUser_data()
{
    QTest::addColumn<QByteArray>("ticketOfUser7");
    QTest::addColumn<bool>("isJoined");
    // "user 7", "user 8": a ticket the test's server issues to that user.
    QTest::newRow("none") << QByteArray() << false;
    QTest::newRow("made up") << QByteArray("0f0e1c7a-5d9e-4bb2-9a57-8d6a1f31c2b4") << false;
    QTest::newRow("another user's") << QByteArray("user 8") << false;
    QTest::newRow("its own") << QByteArray("user 7") << true;
}

void tst_MsgWire::joinNeedsTheTicketOfItsUser()
{
    QFETCH(QByteArray, ticketOfUser7);
    QFETCH(bool, isJoined);
    FakeMessageServer server;
    QVERIFY(server.listen());
    const QByteArray own = server.issueTicket(7);
    const QByteArray other = server.issueTicket(8);
    // Swaps a placeholder for the real ticket and passes other values on as they are. In the row
    // "another user's", user 7 thus tries to join with the ticket issued to user 8.
    const QByteArray ticket = ticketOfUser7 == "user 7" ? own : ticketOfUser7 == "user 8" ? other : ticketOfUser7;
    QSignalSpy refused(&server, &FakeMessageServer::joinRefused);

    // The library's join and a program speaking the bytes itself get the same answer.
    QueuedObserver observer;
    QSignalSpy states(&observer, &QueuedObserver::stateReported);
    vz8msg::vz8msgs::set_ticket(7, ticket.constData());
    std::unique_ptr<vz8msg::vz8msgs> client(vz8msg::vz8msgs::create(&observer, 7, 4711, "127.0.0.1", server.port()));
    QTRY_VERIFY(!states.isEmpty());
    // The first state is compared because a refused client tries again and reports further zeros.
    QCOMPARE(states.first().first().toInt(), isJoined ? 1 : 0);
    RawMessageClient raw;
    QCOMPARE(raw.join(server.port(), 7, 4711, ticket), isJoined);
    QCOMPARE(raw.isClosed(), !isJoined);
    // Both the library's client and the raw one count: 2 in the room with the right ticket, 0
    // otherwise. One ticket therefore has to admit two connections of its user.
    QCOMPARE(server.joinedCount(4711), isJoined ? 2 : 0);
    QCOMPARE(refused.isEmpty(), isJoined);
    // Tickets are set through a static function and not on the client, so user 7's is reset here
    // rather than left for the next row.
    vz8msg::vz8msgs::set_ticket(7, nullptr);
}

// The sender id comes from the server's knowledge of the connection, not from the text, which is
// delivered unchanged. Three senders are tried in turn: 6 through the raw client, 5 through the
// library, and 0 for the server's own post.
void tst_MsgWire::deliveriesNameTheUserWhoSent()
{
    FakeMessageServer server;
    QVERIFY(server.listen());
    QueuedObserver observer;
    std::unique_ptr<vz8msg::vz8msgs> client(joinedClient(observer, server, 5, 4711));
    QTRY_COMPARE(server.joinedCount(4711), 1);
    QSignalSpy got(&observer, &QueuedObserver::received);

    // Whatever user 6 writes into its text, the server names 6.
    RawMessageClient raw;
    QVERIFY(raw.join(server.port(), 6, 4711, server.issueTicket(6)));
    raw.send("*", R"({"sendUserId":"5","content":"as if from 5"})");
    QTRY_COMPARE(got.size(), 1);
    QCOMPARE(got.first().at(0).toByteArray(), QByteArray(R"({"sendUserId":"5","content":"as if from 5"})"));
    QCOMPARE(got.first().at(1).toUInt(), 6u);
    // The message to "*" comes back to its sender as well. This is awaited before the next send,
    // which would raise the count past 1.
    QTRY_COMPARE(raw.deliveries().size(), 1);
    QCOMPARE(raw.deliveries().first().sender, 6u);

    QCOMPARE(client->send("from 5", "*"), 0);
    QTRY_COMPARE(got.size(), 2);
    QCOMPARE(got.last().at(1).toUInt(), 5u);
    // The platform's own messages come from the server itself.
    server.post(5, 4711, "platform");
    QTRY_COMPARE(got.size(), 3);
    QCOMPARE(got.last().at(0).toByteArray(), QByteArray("platform"));
    QCOMPARE(got.last().at(1).toUInt(), 0u);
}

void tst_MsgWire::messageLostWithItsConnectionLeavesAgain()
{
    FakeMessageServer server;
    QVERIFY(server.listen());
    QueuedObserver observer;
    QSignalSpy states(&observer, &QueuedObserver::stateReported);
    std::unique_ptr<vz8msg::vz8msgs> client(joinedClient(observer, server, 9, 4711));
    QTRY_COMPARE(states.size(), 1);

    // Written, then the server went away before it took it: it leaves again on the next
    // connection, once, and the message after it follows in order.
    server.loseNextSend();
    QCOMPARE(client->send("first", "*"), 0);
    // The second report means the client has joined again, so "second" is sent on the new
    // connection.
    QTRY_COMPARE(states.size(), 2);
    QCOMPARE(client->send("second", "*"), 0);
    // Checking both texts covers order and repetition: if "first" had left twice, it would also
    // stand at index 1, where "second" is expected.
    QTRY_COMPARE(server.received().size(), 2);
    QCOMPARE(server.received().at(0).text, QByteArray("first"));
    QCOMPARE(server.received().at(1).text, QByteArray("second"));
}

// The .moc include below is needed because classes with Q_OBJECT are defined in this .cpp and not
// in a header.
KUVO_TEST_GUILESS_MAIN(tst_MsgWire)
#include "tst_MsgWire.moc"
