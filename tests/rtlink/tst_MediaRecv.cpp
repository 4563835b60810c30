/*
 * Sends handmade RTP datagrams over loopback to a receiver and checks which consumer gets them, in
 * what order, and what is lost under load. The receiver's dispatch thread calls consume(), which
 * writes to a log that the test thread polls. In an entry the tag shows which registration was
 * used and the sequence number which datagram came. The routing tests register their streams, wait
 * for the receiver to announce itself to the port, and only then send. A dropped datagram leaves
 * no entry, so a later arrival or the drop counter has to reveal it.
 */
#include "media_recv.h"

#include "MediaPort.h"

#include "byte_order.h"
#include "vz8semaphore.h"

#include "TestMain.h"

#include <QUdpSocket>

#include <mutex>
#include <vector>

// What consumers were handed: {consumer tag, sequence number}.
struct Delivery
{
    int tag;
    int sequence;
};

// The dispatch thread adds while the test thread reads, so both take the lock.
class DeliveryLog
{
public:
    void add(int tag, const media_packet_t &packet)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Bytes 2 and 3 of an RTP header are the sequence number, high byte first. Only the number
        // is kept, so the log does not depend on the packet's lifetime.
        m_deliveries.push_back({tag, byte_order::get_be16(packet.bytes.get() + 2)});
    }
    // Returns a copy, which the caller can examine without the lock while more deliveries come in.
    std::vector<Delivery> deliveries() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_deliveries;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Delivery> m_deliveries;
};

struct Consumer
{
    DeliveryLog *log;
    int tag;
    vz8semaphore *gate = nullptr; // when set, the first delivery waits on it
};

static void consume(const media_packet_t &packet, void *user)
{
    auto *consumer = static_cast<Consumer *>(user);
    // Logged before the wait, so a test that sees the first entry knows this datagram has left the
    // queue and its thread is held at the gate.
    consumer->log->add(consumer->tag, packet);
    if (consumer->gate) {
        consumer->gate->wait();
        // Cleared so that later deliveries pass freely and a single post() is enough.
        consumer->gate = nullptr;
    }
}

static QByteArray rtpDatagram(int payloadType, quint32 ssrc, int sequence, int length = 20)
{
    QByteArray bytes(length, '\0');
    auto *out = reinterpret_cast<std::uint8_t *>(bytes.data());
    // Anything shorter than the 12-byte header stays all zero, since the fields would run past its
    // end.
    if (length >= 12) {
        out[0] = 0x80;
        // The marker bit shares this byte with the payload type: 0x80 | 102 is sent as 230.
        out[1] = static_cast<std::uint8_t>(payloadType);
        byte_order::put_be16(out + 2, static_cast<std::uint16_t>(sequence));
        byte_order::put_be32(out + 8, ssrc);
    }
    return bytes;
}

class TestMediaRecv : public QObject
{
    Q_OBJECT

private slots:
    void registersOwnUser();
    void routesDatagram_data();
    void routesDatagram();
    void keepsFirstRegistration();
    void floodDropsOldestFirst();
};

void TestMediaRecv::registersOwnUser()
{
    MediaPort port;
    QVERIFY(port.open());
    media_recv receiver("127.0.0.1", port.socket.localPort(), 0x01020304);
    QVERIFY(receiver.is_receiving());
    QVERIFY(port.waitRegistered());
    // The user number travels as four bytes, high byte first.
    QCOMPARE(port.registrations.first(), QByteArray("\x01\x02\x03\x04", 4));
    // An idle line registers again about once a second.
    QTRY_VERIFY_WITH_TIMEOUT((port.drain(), port.registrations.size() >= 2), 2500);
}

void TestMediaRecv::routesDatagram_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<int>("expectedTag"); // 0: dropped

    // Consumer tags equal their payload types, so the expected tag names the stream that should be
    // reached.
    QTest::newRow("screen of user 7") << rtpDatagram(105, 7, 1) << 105;
    QTest::newRow("camera of user 7, marker set") << rtpDatagram(0x80 | 102, 7, 1) << 102;
    QTest::newRow("stream of an unregistered user") << rtpDatagram(105, 8, 1) << 0;
    QTest::newRow("unregistered type of user 7") << rtpDatagram(109, 7, 1) << 0;
    // Sound is routed by payload type alone: source 99 is registered nowhere.
    QTest::newRow("audio from any source") << rtpDatagram(2, 99, 1) << 2;
    QTest::newRow("shorter than an RTP header") << rtpDatagram(105, 7, 1, 11) << 0;
    QTest::newRow("bare RTP header") << rtpDatagram(105, 7, 1, 12) << 105;
}

// Every datagram is followed by one for a sentinel stream: once the sentinel is in,
// the datagram before it has been handed on or dropped.
void TestMediaRecv::routesDatagram()
{
    QFETCH(QByteArray, datagram);
    QFETCH(int, expectedTag);

    MediaPort port;
    QVERIFY(port.open());
    media_recv receiver("127.0.0.1", port.socket.localPort(), 1);
    DeliveryLog log;
    Consumer screen{&log, 105}, camera{&log, 102}, audio{&log, 2}, sentinel{&log, -1};
    QCOMPARE(receiver.add_stream(consume, &screen, 7, 105), 0);
    QCOMPARE(receiver.add_stream(consume, &camera, 7, 102), 0);
    QCOMPARE(receiver.add_stream(consume, &sentinel, 1000, 127), 0);
    receiver.set_audio_receiver(consume, &audio);
    // Nothing here tells the port where the receiver listens, so the registration must arrive
    // before the port can send to it.
    QVERIFY(port.waitRegistered());

    port.send(datagram);
    port.send(rtpDatagram(127, 1000, 2));
    QTRY_VERIFY(!log.deliveries().empty() && log.deliveries().back().tag == -1);
    const std::vector<Delivery> deliveries = log.deliveries();
    // A routed datagram makes two entries, itself and the sentinel; a dropped one leaves the
    // sentinel alone.
    QCOMPARE(int(deliveries.size()), expectedTag ? 2 : 1);
    if (expectedTag)
        QCOMPARE(deliveries.front().tag, expectedTag);
}

void TestMediaRecv::keepsFirstRegistration()
{
    MediaPort port;
    QVERIFY(port.open());
    media_recv receiver("127.0.0.1", port.socket.localPort(), 1);
    DeliveryLog log;
    Consumer first{&log, 1}, second{&log, 2}, sentinel{&log, -1};
    QCOMPARE(receiver.add_stream(consume, &first, 7, 105), 0);
    // A second consumer for the same user and type is refused, and so is removing a pair that was
    // never added.
    QCOMPARE(receiver.add_stream(consume, &second, 7, 105), -1);
    QCOMPARE(receiver.add_stream(consume, &sentinel, 1000, 127), 0);
    QCOMPARE(receiver.remove_stream(7, 104), -1);
    QVERIFY(port.waitRegistered());

    port.send(rtpDatagram(105, 7, 1));
    port.send(rtpDatagram(127, 1000, 2));
    QTRY_COMPARE(int(log.deliveries().size()), 2);
    QCOMPARE(log.deliveries().front().tag, 1);

    QCOMPARE(receiver.remove_stream(7, 105), 0);
    port.send(rtpDatagram(105, 7, 3));
    port.send(rtpDatagram(127, 1000, 4));
    QTRY_COMPARE(int(log.deliveries().size()), 3);
    // Were the removed stream still routed, number 3 would be the third entry, with tag 1.
    QCOMPARE(log.deliveries().back().tag, -1);
}

// The first datagram holds the dispatch thread while more arrive than the queue holds;
// once it is let go, only the newest queued ones remain to be handed on.
void TestMediaRecv::floodDropsOldestFirst()
{
    constexpr int bound = 8;
    constexpr int sent = 50;
    MediaPort port;
    QVERIFY(port.open());
    media_recv receiver("127.0.0.1", port.socket.localPort(), 1, bound);
    DeliveryLog log;
    vz8semaphore gate;
    Consumer stream{&log, 1, &gate};
    QCOMPARE(receiver.add_stream(consume, &stream, 7, 105), 0);
    QVERIFY(port.waitRegistered());

    port.send(rtpDatagram(105, 7, 0));
    // Number 0 must be out of the queue before the flood starts, or it would take one of the eight
    // places.
    QTRY_COMPARE(int(log.deliveries().size()), 1);
    for (int sequence = 1; sequence < sent; ++sequence)
        port.send(rtpDatagram(105, 7, sequence));
    // Of the 49 datagrams that follow, 8 stay queued and 41 are dropped. The gate opens only at
    // that count: a thread taking datagrams earlier would make room and change which ones survive.
    QTRY_COMPARE(int(receiver.dropped_count()), sent - 1 - bound);
    gate.post();

    QTRY_COMPARE(int(log.deliveries().size()), 1 + bound);
    const std::vector<Delivery> deliveries = log.deliveries();
    // The survivors are 42 to 49: entry 1 must be 50 - 1 - 8 + 1 = 42. Entry 0 is the held
    // datagram.
    for (int i = 1; i <= bound; ++i)
        QCOMPARE(deliveries[std::size_t(i)].sequence, sent - 1 - bound + i);
}

KUVO_TEST_GUILESS_MAIN(TestMediaRecv)
#include "tst_MediaRecv.moc"
