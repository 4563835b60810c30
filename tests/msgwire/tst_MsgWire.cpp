#include "vz8msgs.h"

#include "FakeMessageServer/FakeMessageServer.h"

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
    void recieved_msg(const char *text, unsigned int, unsigned int) override
    {
        const QByteArray copy(text);
        QMetaObject::invokeMethod(this, [this, copy] { emit received(copy); }, Qt::QueuedConnection);
    }
    void connect2msgs_state(int state) override
    {
        QMetaObject::invokeMethod(this, [this, state] { emit stateReported(state); }, Qt::QueuedConnection);
    }
    void disconnect_from_msgs() override
    {
        QMetaObject::invokeMethod(this, [this] { emit disconnected(); }, Qt::QueuedConnection);
    }

signals:
    void received(QByteArray text);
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
};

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
    std::unique_ptr<vz8msg::vz8msgs> a(vz8msg::vz8msgs::create(&first, 5, 100000, "127.0.0.1", server.port()));
    std::unique_ptr<vz8msg::vz8msgs> b(vz8msg::vz8msgs::create(&second, 5, 100000, "127.0.0.1", server.port()));
    std::unique_ptr<vz8msg::vz8msgs> c(vz8msg::vz8msgs::create(&other, 6, 100000, "127.0.0.1", server.port()));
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
    std::unique_ptr<vz8msg::vz8msgs> client(vz8msg::vz8msgs::create(&observer, 9, 4711, "127.0.0.1", server.port()));
    QVERIFY(client);
    QTRY_COMPARE(states.size(), 1);
    QCOMPARE(states.first().first().toInt(), 1);

    server.dropConnections();
    QTRY_COMPARE(lost.size(), 1);
    // Sent while the connection is down: it leaves once the client is back.
    QCOMPARE(client->send("after the drop", "*"), 0);
    QTRY_COMPARE(states.size(), 2);
    QCOMPARE(states.last().first().toInt(), 1);
    QTRY_COMPARE(server.received().size(), 1);
    QCOMPARE(server.received().first().text, QByteArray("after the drop"));
}

void tst_MsgWire::refusedJoinIsRetriedWithGrowingDelay()
{
    FakeMessageServer server;
    QVERIFY(server.listen());
    server.setRefuseJoins(true);
    QueuedObserver observer;
    QList<qint64> failuresAtMs;
    QElapsedTimer clock;
    clock.start();
    connect(&observer, &QueuedObserver::stateReported, this, [&](int state) {
        if (state == 0)
            failuresAtMs.append(clock.elapsed());
    });
    std::unique_ptr<vz8msg::vz8msgs> client(vz8msg::vz8msgs::create(&observer, 9, 4711, "127.0.0.1", server.port()));
    QTRY_COMPARE_WITH_TIMEOUT(failuresAtMs.size(), 3, 5000);
    // No tight loop: the gaps follow the delay of 500 ms, doubling.
    QVERIFY2(failuresAtMs[1] - failuresAtMs[0] >= 450, qPrintable(QString::number(failuresAtMs[1] - failuresAtMs[0])));
    QVERIFY2(failuresAtMs[2] - failuresAtMs[1] >= 950, qPrintable(QString::number(failuresAtMs[2] - failuresAtMs[1])));

    server.setRefuseJoins(false);
    QSignalSpy states(&observer, &QueuedObserver::stateReported);
    QTRY_VERIFY_WITH_TIMEOUT(!states.isEmpty() && states.last().first().toInt() == 1, 5000);
}

KUVO_TEST_GUILESS_MAIN(tst_MsgWire)
#include "tst_MsgWire.moc"
