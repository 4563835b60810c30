/*
 * Runs pairs of KCP engines against each other on one thread and checks what comes out. An
 * engine's output callback puts the datagram in a queue with a due time, and step() later feeds it
 * to the opposite engine, so a run depends on the seed, loss rate and jitter instead of on real
 * timing. The tests cover ordered delivery in both directions, the dead state when no datagram
 * gets through, and the return codes for refused input. That last test uses no simulated network:
 * it catches one datagram and feeds it, whole or damaged, to other engines.
 */
#include "kcp_core.h"
#include "kcp_settings.h"

#include "TestMain.h"

#include <deque>
#include <random>

// Two protocol engines joined by a simulated network that loses, delays and reorders
// datagrams, driven by a stepped clock: nothing here waits for real time.
class SimulatedLink
{
public:
    // The output callbacks hold this, so the object must stay where it was built: the engines of a
    // copy would still call into the old one. Both ends get the same number, 1234, because an
    // engine refuses datagrams that carry another.
    SimulatedLink(double lossRate, std::uint32_t maxJitterMs, std::uint32_t seed)
        : m_lossRate(lossRate), m_maxJitterMs(maxJitterMs), m_random(seed),
          m_left(1234, [this](const std::uint8_t *d, std::size_t n) { carry(d, n, m_toRight); }),
          m_right(1234, [this](const std::uint8_t *d, std::size_t n) { carry(d, n, m_toLeft); })
    {
        kcp_settings::apply(m_left);
        kcp_settings::apply(m_right);
    }

    kcp_core &left() { return m_left; }
    kcp_core &right() { return m_right; }
    std::uint32_t now() const { return m_nowMs; }

    // Advances the clock by one millisecond: delivers what is due, updates both ends.
    void step()
    {
        // The clock moves first, so a datagram due at 115 is handed over in the step that makes
        // the time 115. Both deliveries come before the updates, so an update already sees what
        // arrived in this millisecond.
        ++m_nowMs;
        deliver(m_toRight, m_right);
        deliver(m_toLeft, m_left);
        m_left.update(m_nowMs);
        m_right.update(m_nowMs);
    }

private:
    struct InFlight
    {
        // Absolute simulated time, not a remaining delay.
        std::uint32_t dueMs;
        std::vector<std::uint8_t> bytes;
    };

    void carry(const std::uint8_t *data, std::size_t size, std::vector<InFlight> &queue)
    {
        // The draw is at least 0 and below 1, so a rate of 0 loses nothing and a rate of 1 loses
        // everything.
        if (std::uniform_real_distribution<double>(0, 1)(m_random) < m_lossRate)
            return;
        // Each datagram gets its own delay, so later ones overtake earlier ones.
        std::uint32_t delay = 5 + std::uniform_int_distribution<std::uint32_t>(0, m_maxJitterMs)(m_random);
        // With a jitter of 40 the delay is 5 to 45: a datagram sent at 100 may be due at 145,
        // after one sent at 110 and due at 115.
        queue.push_back({m_nowMs + delay, std::vector<std::uint8_t>(data, data + size)});
    }

    void deliver(std::vector<InFlight> &queue, kcp_core &to)
    {
        for (auto it = queue.begin(); it != queue.end();) {
            if (it->dueMs <= m_nowMs) {
                std::vector<std::uint8_t> bytes = std::move(it->bytes);
                it = queue.erase(it);
                // Whatever the receiving engine sends goes into the opposite queue, so this call
                // cannot invalidate the iterator.
                to.input(bytes.data(), bytes.size());
            } else {
                ++it;
            }
        }
    }

    double m_lossRate;
    std::uint32_t m_maxJitterMs;
    std::mt19937 m_random;
    std::uint32_t m_nowMs = 0;
    // Declared before the engines whose callbacks write to them, so the queues are built first and
    // destroyed last.
    std::vector<InFlight> m_toRight;
    std::vector<InFlight> m_toLeft;
    kcp_core m_left;
    kcp_core m_right;
};

class TestKcpCore : public QObject
{
    Q_OBJECT

private slots:
    void deliversInOrderOverBadLink_data();
    void deliversInOrderOverBadLink();
    void declaresDeadLinkWhenNothingArrives();
    void rejectsForeignAndTruncatedDatagrams();
};

// The first byte is index * 31 modulo 256 and the rest count up from it: message 1 starts 31, 32,
// 33. Neighbouring messages differ in every byte, so a swap shows; contents repeat only 256
// messages later.
static std::vector<std::uint8_t> messageBytes(int index, int size)
{
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(index * 31 + i);
    return bytes;
}

void TestKcpCore::deliversInOrderOverBadLink_data()
{
    QTest::addColumn<double>("lossRate");
    QTest::addColumn<int>("maxJitterMs");
    QTest::addColumn<int>("messageSize");
    QTest::addColumn<int>("messageCount");
    QTest::newRow("clean link, small messages") << 0.0 << 0 << 100 << 200;
    QTest::newRow("20% loss with reordering") << 0.2 << 40 << 300 << 300;
    QTest::newRow("20% loss, multi-segment messages") << 0.2 << 40 << 5000 << 60;
    QTest::newRow("20% loss, largest message") << 0.2 << 20 << 65543 << 4;
}

// Every message arrives once, whole and in the order sent, although datagrams are lost
// and overtake each other on the way, and both ends send at the same time.
void TestKcpCore::deliversInOrderOverBadLink()
{
    QFETCH(double, lossRate);
    QFETCH(int, maxJitterMs);
    QFETCH(int, messageSize);
    QFETCH(int, messageCount);
    SimulatedLink link(lossRate, std::uint32_t(maxJitterMs), 42);

    int sent = 0;
    int receivedRight = 0;
    int receivedLeft = 0;
    std::vector<std::uint8_t> message;
    // The limit is ten simulated minutes; after a stall the loop ends there and the counts below
    // fail.
    for (int ms = 0; ms < 600000 && (receivedRight < messageCount || receivedLeft < messageCount); ++ms) {
        // At most one message a millisecond enters each end, and none while the left end has 200
        // or more segments waiting.
        if (sent < messageCount && link.left().waiting_segments() < 200) {
            std::vector<std::uint8_t> bytes = messageBytes(sent, messageSize);
            QCOMPARE(link.left().send(bytes.data(), bytes.size()), 0);
            QCOMPARE(link.right().send(bytes.data(), bytes.size()), 0);
            ++sent;
        }
        link.step();
        // recv() turns negative once no whole message is ready, so all that one step completed are
        // taken. The counter picks the expected bytes, which makes a gap or a repeat fail here.
        while (link.right().recv(message) >= 0)
            QVERIFY2(message == messageBytes(receivedRight++, messageSize), "right end got a wrong message");
        while (link.left().recv(message) >= 0)
            QVERIFY2(message == messageBytes(receivedLeft++, messageSize), "left end got a wrong message");
    }
    QCOMPARE(receivedRight, messageCount);
    QCOMPARE(receivedLeft, messageCount);
    QVERIFY(!link.left().dead());
}

void TestKcpCore::declaresDeadLinkWhenNothingArrives()
{
    // At a loss rate of 1 no acknowledgement can come back, so the left end resends until it gives
    // up. The loop allows about 33 simulated minutes.
    SimulatedLink link(1.0, 0, 7);
    std::vector<std::uint8_t> bytes = messageBytes(0, 10);
    link.left().send(bytes.data(), bytes.size());
    for (int ms = 0; ms < 2000000 && !link.left().dead(); ++ms)
        link.step();
    QVERIFY(link.left().dead());
}

void TestKcpCore::rejectsForeignAndTruncatedDatagrams()
{
    std::vector<std::vector<std::uint8_t>> sentDatagrams;
    kcp_core sender(99, [&](const std::uint8_t *d, std::size_t n) { sentDatagrams.emplace_back(d, d + n); });
    kcp_core receiver(99, [](const std::uint8_t *, std::size_t) {});
    kcp_core stranger(98, [](const std::uint8_t *, std::size_t) {});
    std::vector<std::uint8_t> bytes = messageBytes(1, 100);
    sender.send(bytes.data(), bytes.size());
    // send() only queues; the update puts the datagram out through the callback.
    sender.update(0);
    QCOMPARE(sentDatagrams.size(), std::size_t(1));
    // The reference stays valid because the sender is not run again, so nothing more is appended.
    const std::vector<std::uint8_t> &datagram = sentDatagrams.front();

    // A foreign conversation number and a piece too short for a header both give -1; a payload
    // lacking its last byte gives -2.
    QCOMPARE(stranger.input(datagram.data(), datagram.size()), -1);
    QCOMPARE(receiver.input(datagram.data(), 10), -1);
    QCOMPARE(receiver.input(datagram.data(), datagram.size() - 1), -2);
    std::vector<std::uint8_t> badCommand = datagram;
    // The command byte follows the four-byte conversation number.
    badCommand[4] = 99;
    QCOMPARE(receiver.input(badCommand.data(), badCommand.size()), -3);
    std::vector<std::uint8_t> message;
    // The refused inputs left no message behind, and the same receiver still accepts the intact
    // datagram.
    QCOMPARE(receiver.recv(message), -1);
    QCOMPARE(receiver.input(datagram.data(), datagram.size()), 0);
    QCOMPARE(receiver.recv(message), 100);
    QVERIFY(message == bytes);
}

KUVO_TEST_GUILESS_MAIN(TestKcpCore)
#include "tst_KcpCore.moc"
