/*
 * Drives kcp_client against one fake MCU shared by the tests and pins its return codes: connect
 * gives 0 on success, -2 for a port that refuses or stays silent and -1 for a host name that does
 * not resolve. Each test creates its own client. The later tests check that close ends a blocked
 * receive and that concurrent sends arrive complete and in order per thread.
 */
#include "FakeMcu/FakeMcu.h"
#include "byte_order.h"
#include "kcp_client.h"
#include "udp_socket.h"

#include "TestMain.h"

#include <QElapsedTimer>

#include <thread>

// The KCP client's shell: connecting, closing and sending from several threads, over
// loopback against the fake MCU's link port.
class TestKcpClient : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_mcu.start()); }
    void refusedPortFailsConnectAtOnce();
    void silentPortFailsConnectAfterTimeout();
    void closeUnblocksReceive();
    void sendsFromSeveralThreadsArriveWhole();

private:
    FakeMcu m_mcu;
};

void TestKcpClient::refusedPortFailsConnectAtOnce()
{
    std::uint16_t freePort = 0;
    {
        // Port 0 lets the system pick a free port, whose number has to be read before the socket
        // closes.
        udp_socket probe;
        QVERIFY(probe.bind_to("127.0.0.1", 0));
        freePort = probe.local_port();
    } // closed: nobody listens there any more
    auto client = kcp_client::create("127.0.0.1", freePort);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(client->connect(), -2);
    // A silent port gives -2 as well, so only the elapsed time shows that the refusal was noticed.
    QVERIFY(clock.elapsed() < 1000);
}

void TestKcpClient::silentPortFailsConnectAfterTimeout()
{
    auto client = kcp_client::create("127.0.0.1", m_mcu.mediaPort());
    client->set_connect_timeout(300);
    QCOMPARE(client->connect(), -2);
    auto unresolvable = kcp_client::create("no.such.host.invalid", 1);
    QCOMPARE(unresolvable->connect(), -1);
}

void TestKcpClient::closeUnblocksReceive()
{
    auto client = kcp_client::create("127.0.0.1", m_mcu.roomPort());
    // Far longer than the test allows, so a receive that returns within a second was ended by
    // close, not by its timeout.
    client->set_receive_timeout(60000);
    QCOMPARE(client->connect(), 0);
    int result = 0;
    bool timedOut = false;
    std::thread receiver([&] {
        msg_header header{};
        std::uint8_t buffer[64];
        result = client->receive(&header, buffer, sizeof buffer, &timedOut);
    });
    // Gives the receiver time to block in receive before close is called.
    QTest::qWait(50);
    QElapsedTimer clock;
    clock.start();
    client->close();
    receiver.join();
    QVERIFY(clock.elapsed() < 1000);
    // Written by the receiver thread without a lock, so it may be read only after the join.
    QCOMPARE(result, -1);
    QVERIFY(!timedOut);
    msg_header header{0, 0, 5};
    QCOMPARE(client->send(&header, nullptr, 0), -1);
}

// Four threads send at once; every message arrives once and each thread's messages keep
// their order.
void TestKcpClient::sendsFromSeveralThreadsArriveWhole()
{
    constexpr std::uint32_t userId = 777;
    constexpr int threads = 4;
    constexpr int perThread = 200;
    auto client = kcp_client::create("127.0.0.1", m_mcu.roomPort());
    QCOMPARE(client->connect(), 0);
    std::uint8_t join[8] = {};
    byte_order::put_be32(join, userId);
    msg_header joinHeader{0, 8, 0};
    // Goes out before the threads start, since this is the only message that carries the user id
    // the received ones are matched by.
    QCOMPARE(client->send(&joinHeader, join, sizeof join), 0);
    std::vector<std::thread> senders;
    for (int t = 0; t < threads; ++t) {
        // t is copied because the loop changes it while the threads run; the client is shared by
        // reference and outlives them through the joins below.
        senders.emplace_back([&, t] {
            for (int n = 0; n < perThread; ++n) {
                std::uint8_t payload[1000] = {};
                byte_order::put_be32(payload, std::uint32_t(t));
                byte_order::put_be32(payload + 4, std::uint32_t(n));
                msg_header header{0, sizeof payload, 16};
                client->send(&header, payload, sizeof payload);
            }
        });
    }
    for (std::thread &sender : senders)
        sender.join();
    QVERIFY(m_mcu.waitForCommand(userId, 16, 10000, threads * perThread));
    // The number expected next from each thread. Arrivals (0,0), (2,0), (0,1) pass and leave
    // next[0] at 2; a repeated, skipped or swapped message fails.
    int next[threads] = {};
    for (const FakeMcu::Message &message : m_mcu.received()) {
        if (message.userId != userId || message.command != 16)
            continue;
        QCOMPARE(message.payload.size(), std::size_t(1000));
        const std::uint32_t thread = byte_order::get_be32(message.payload.data());
        // Checked before the value is used as an index into next.
        QVERIFY(thread < threads);
        QCOMPARE(int(byte_order::get_be32(message.payload.data() + 4)), next[thread]++);
    }
    for (int count : next)
        QCOMPARE(count, perThread);
}

KUVO_TEST_GUILESS_MAIN(TestKcpClient)
#include "tst_KcpClient.moc"
