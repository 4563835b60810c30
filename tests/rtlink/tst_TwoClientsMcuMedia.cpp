/*
 * Checks the media routing, audio floor and fault injection that the two-client tests rely on,
 * mostly without sockets. Small builders make RTP datagrams and command payloads byte by byte, and
 * a room of three members feeds them to the logic and media objects with a clock the test passes
 * in, so time limits are checked without waiting. The fault tests submit datagrams to the fault
 * queue and read back its log or what is due. The last test sends the same kinds of message over
 * real KCP and UDP sockets, waiting for one step to arrive before the next depends on it.
 */
#include "FakeMcu/FakeMcu.h"
#include "byte_order.h"
#include "kcp_client.h"
#include "udp_socket.h"

#include "TestMain.h"

#include <QtTest>

#include <algorithm>
#include <memory>

// The media side of the fake MCU that the two-client tests stand on: who gets which
// datagram, the room audio floor, retransmission requests and the fault hooks.
namespace {

using Bytes = std::vector<std::uint8_t>;
// These ids also serve as the RTP SSRC, and Room derives the ports 1, 2 and 3 from them as id - 6,
// so new values need new ports in the tests that send from 1 and 2.
constexpr std::uint32_t teacher = 7, student = 8, other = 9;

// Packs the values as big-endian 32-bit words, four bytes each: {7, 1} gives 0 0 0 7 0 0 0 1.
// Command payloads and media registrations are both built this way.
Bytes fields(std::initializer_list<std::uint32_t> values)
{
    Bytes out;
    for (std::uint32_t value : values) {
        out.resize(out.size() + 4);
        byte_order::put_be32(out.data() + out.size() - 4, value);
    }
    return out;
}

// Builds a 12-byte RTP header and appends the body. The first byte 0x80 is version 2 without
// padding, extension or CSRC entries; a payload type below 128 leaves the marker bit clear. The
// timestamp is 1000 + sequence, so different numbers belong to different frames.
Bytes rtp(int payloadType, std::uint16_t sequence, std::uint32_t ssrc, Bytes body = {101, 1, 2, 3})
{
    Bytes out(12);
    out[0] = 0x80;
    out[1] = static_cast<std::uint8_t>(payloadType);
    byte_order::put_be16(out.data() + 2, sequence);
    byte_order::put_be32(out.data() + 4, 1000u + sequence);
    byte_order::put_be32(out.data() + 8, ssrc);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// An audio datagram: current frame `sequence` (one byte, its low byte) and redundant
// blocks for `blocks`, oldest first.
Bytes audio(std::uint16_t sequence, std::uint32_t ssrc, std::vector<std::uint16_t> blocks = {})
{
    // The body opens with a 16-bit length, here 1, then the frame's single byte, so a datagram
    // without blocks is 15 bytes long.
    Bytes out = rtp(2, sequence, ssrc, {0, 1, std::uint8_t(sequence)});
    // Version 2 again, now with the RTP extension bit set.
    out[0] = 0x90;
    for (std::uint16_t block : blocks) {
        // A block is an 8-byte head (16-bit length, 16-bit sequence, four bytes left zero) and its
        // data, nine bytes here.
        Bytes head(8);
        byte_order::put_be16(head.data(), 1);
        byte_order::put_be16(head.data() + 2, block);
        out.insert(out.end(), head.begin(), head.end());
        out.push_back(std::uint8_t(block));
    }
    return out;
}

// The sequence numbers of an audio datagram: the current frame, then its blocks.
std::vector<std::uint16_t> audioNumbers(const Bytes &datagram)
{
    std::vector<std::uint16_t> numbers{byte_order::get_be16(datagram.data() + 2)};
    // The first block starts after the 12-byte header, the 2-byte length and the current frame.
    // With one block the datagram has 24 bytes: the head is read at 15, the next position is 24,
    // and 24 + 8 exceeds the size, so the walk ends.
    for (std::size_t at = 14 + byte_order::get_be16(datagram.data() + 12); at + 8 <= datagram.size();
         at += 8 + byte_order::get_be16(datagram.data() + at))
        numbers.push_back(byte_order::get_be16(datagram.data() + at + 2));
    return numbers;
}

sockaddr_in addressOfPort(std::uint16_t port)
{
    sockaddr_in address{};
    resolve_ipv4("127.0.0.1", port, address);
    return address;
}

// Keeps order and repeats, so comparing the result also catches a member served twice.
std::vector<std::uint32_t> targets(const std::vector<FakeMcuMedia::Forward> &forwards)
{
    std::vector<std::uint32_t> members;
    for (const FakeMcuMedia::Forward &forward : forwards)
        members.push_back(forward.to);
    return members;
}

// A room of three members: the teacher publishes camera and microphone, the student
// receives the camera and the room audio, the third member receives nothing. Every
// member registered its media address on its own port (teacher 1, student 2, other 3).
struct Room
{
    // Must stay declared before `media`, which is constructed with a reference to it; members are
    // initialised in order of declaration.
    FakeMcuRoom logic{4000};
    FakeMcuMedia media{logic};

    Room()
    {
        // Command 0 joins, 3 publishes and 17 asks to receive; in the payloads of the last two the
        // second word is the stream, 1 for the camera and 2 for the audio.
        for (std::uint32_t id : {teacher, student, other})
            logic.handle(id, 0, fields({id, 3}));
        logic.handle(teacher, 3, fields({teacher, 1}));
        logic.handle(teacher, 3, fields({teacher, 2}));
        logic.handle(student, 17, fields({teacher, 1}));
        logic.handle(student, 17, fields({teacher, 2}));
        std::uint32_t member = 0;
        // A datagram holding nothing but the 4-byte member id registers the address it came from.
        for (std::uint32_t id : {teacher, student, other})
            media.handle(addressOfPort(std::uint16_t(id - 6)), fields({id}), 0, member);
    }
    std::vector<FakeMcuMedia::Forward> send(std::uint16_t port, const Bytes &datagram, std::uint32_t nowMs = 0)
    {
        std::uint32_t member = 0;
        return media.handle(addressOfPort(port), datagram, nowMs, member);
    }
};

} // namespace

// QFETCH and addColumn carry these types in a QVariant, which needs them declared, and the macro
// has to stand outside any namespace.
Q_DECLARE_METATYPE(Bytes)
Q_DECLARE_METATYPE(std::vector<std::uint32_t>)

class TestTwoClientsMcuMedia : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls a slot ending in _data first, then its namesake once for each row added there.
    void routesDatagrams_data();
    void routesDatagrams();
    void turnsResendRequestIntoResendCommand_data();
    void turnsResendRequestIntoResendCommand();
    void keepsRoomAudioInOneSequenceSpace();
    void seededLossIsRepeatableAndNearItsRate();
    void reordersDuplicatesAndDelays();
    void relaysOverLoopback();
};

void TestTwoClientsMcuMedia::routesDatagrams_data()
{
    QTest::addColumn<int>("step"); // 0: none, 1: student stops the camera (18), 2: teacher closes it (4)
    QTest::addColumn<quint16>("fromPort");
    QTest::addColumn<Bytes>("datagram");
    QTest::addColumn<std::vector<std::uint32_t>>("expected");
    const std::vector<std::uint32_t> toStudent{student}, nobody;
    // No member registered port 50. Datagrams from it are still routed, by their SSRC alone.
    const quint16 unregistered = 50;
    QTest::newRow("camera to its receiver") << 0 << unregistered << rtp(102, 1, teacher) << toStudent;
    QTest::newRow("camera FEC datagram too") << 0 << unregistered << rtp(102, 2, teacher, {101, 0}) << toStudent;
    QTest::newRow("screen nobody asked for") << 0 << unregistered << rtp(105, 1, teacher) << nobody;
    QTest::newRow("camera of a member nobody receives") << 0 << unregistered << rtp(102, 1, other) << nobody;
    QTest::newRow("SSRC not in the room") << 0 << unregistered << rtp(102, 1, 55) << nobody;
    // Port 3 belongs to the third member, so an SSRC of 7 from there is refused, although the same
    // datagram passes from port 50.
    QTest::newRow("SSRC of another member than registered there") << 0 << quint16(3) << rtp(102, 1, teacher) << nobody;
    QTest::newRow("not RTP version 2") << 0 << unregistered << [] { Bytes d = rtp(102, 1, teacher); d[0] = 0x40; return d; }() << nobody;
    // One byte less than the 12-byte RTP header.
    QTest::newRow("shorter than a header") << 0 << unregistered << Bytes(11, 0x80) << nobody;
    QTest::newRow("unknown payload type") << 0 << unregistered << rtp(96, 1, teacher) << nobody;
    QTest::newRow("room audio to its listeners") << 0 << unregistered << audio(1, teacher) << toStudent;
    QTest::newRow("after the receiver stopped") << 1 << unregistered << rtp(102, 1, teacher) << nobody;
    QTest::newRow("after the stream closed") << 2 << unregistered << rtp(102, 1, teacher) << nobody;
}

void TestTwoClientsMcuMedia::routesDatagrams()
{
    QFETCH(int, step);
    QFETCH(quint16, fromPort);
    QFETCH(Bytes, datagram);
    QFETCH(std::vector<std::uint32_t>, expected);
    // A new room for each row, so that a stopped or closed stream does not carry over to the next.
    Room room;
    if (step == 1)
        room.logic.handle(student, 18, fields({teacher, 1}));
    if (step == 2)
        room.logic.handle(teacher, 4, fields({teacher, 1}));
    const auto forwards = room.send(fromPort, datagram);
    QCOMPARE(targets(forwards), expected);
    // Audio is left out of the byte comparison because the room renumbers it: number 1 sent here
    // goes out as 0.
    if (!forwards.empty() && datagram[1] != 2)
        QVERIFY(forwards.front().bytes == datagram);
}

void TestTwoClientsMcuMedia::turnsResendRequestIntoResendCommand_data()
{
    QTest::addColumn<std::uint32_t>("asker");
    QTest::addColumn<Bytes>("request");
    QTest::addColumn<Bytes>("expected"); // empty: nothing goes to the publisher
    // A request has four words (publisher, stream, count, asker) and then the 16-bit numbers. The
    // asker that counts is the member passed to handle(), which is why 1234 does no harm in the
    // first row.
    auto request = [](std::uint32_t publisher, std::uint32_t count, std::vector<std::uint16_t> numbers) {
        Bytes out = fields({publisher, 1, count, 1234}); // the asker field lies: not trusted
        for (std::uint16_t number : numbers) {
            out.resize(out.size() + 2);
            byte_order::put_be16(out.data() + out.size() - 2, number);
        }
        return out;
    };
    // The command to the publisher keeps the stream, the count and the numbers in their order, and
    // drops the publisher and asker words. 65535 followed by 3 covers numbers on both sides of the
    // 16-bit wrap.
    QTest::newRow("two numbers") << student << request(teacher, 2, {65535, 3})
                                 << Bytes{0, 0, 0, 1, 0, 0, 0, 2, 0xff, 0xff, 0, 3};
    QTest::newRow("count disagrees with the length") << student << request(teacher, 3, {1, 2}) << Bytes{};
    QTest::newRow("no numbers") << student << request(teacher, 0, {}) << Bytes{};
    // Count and length agree here, so it is the limit on numbers that refuses the request.
    QTest::newRow("more than 2000 numbers") << student
                                            << request(teacher, 2001, std::vector<std::uint16_t>(2001, 5)) << Bytes{};
    QTest::newRow("from a member not receiving the stream") << other << request(teacher, 1, {4}) << Bytes{};
    QTest::newRow("for a member who is not in the room") << student << request(55, 1, {4}) << Bytes{};
}

void TestTwoClientsMcuMedia::turnsResendRequestIntoResendCommand()
{
    QFETCH(std::uint32_t, asker);
    QFETCH(Bytes, request);
    QFETCH(Bytes, expected);
    Room room;
    const auto out = room.logic.handle(asker, 13, request);
    if (expected.empty()) {
        QVERIFY(out.empty());
        return;
    }
    // A failed QCOMPARE leaves the function, so front() is not reached on an empty result.
    QCOMPARE(out.size(), std::size_t(1));
    QCOMPARE(out.front().userId, teacher);
    QCOMPARE(out.front().command, 12u);
    QVERIFY(out.front().payload == expected);
}

void TestTwoClientsMcuMedia::keepsRoomAudioInOneSequenceSpace()
{
    // The student publishes audio too, so two members compete for the floor; the
    // third member listens. Speaker numbers start far apart on purpose: a fake that
    // passed them through would show the jump.
    Room room;
    room.logic.handle(student, 3, fields({student, 2}));
    // Asks for the teacher's audio, yet the student's frames are expected here too: asking for one
    // speaker makes the member a listener of the whole room.
    room.logic.handle(other, 17, fields({teacher, 2}));
    // Gives the numbers as the third member hears them. An empty list means nothing was forwarded,
    // since a forwarded datagram has at least its current number.
    auto heard = [&](std::uint16_t port, const Bytes &datagram, std::uint32_t nowMs) {
        for (const auto &forward : room.send(port, datagram, nowMs)) {
            if (forward.to == other)
                return audioNumbers(forward.bytes);
        }
        return std::vector<std::uint16_t>{};
    };
    using Numbers = std::vector<std::uint16_t>;
    QCOMPARE(heard(1, audio(500, teacher), 0), Numbers{0});
    // The room counts from 0 for the first frame, so 500 became 0, 501 becomes 1, and the
    // redundant copy of 500 must be renumbered to 0 as well.
    QCOMPARE(heard(1, audio(501, teacher, {500}), 20), (Numbers{1, 0}));
    QCOMPARE(heard(2, audio(9000, student), 40), Numbers{}); // the teacher holds the floor
    QCOMPARE(heard(1, audio(502, teacher, {500, 501}), 60), (Numbers{2, 0, 1}));
    // The teacher falls silent; after 500 ms the student takes over right after 2, and
    // the copies of frames from before the student's turn are left out.
    QCOMPARE(heard(2, audio(9001, student, {8999, 9000}), 559), Numbers{});
    // The teacher was last heard at 60, so at 559 only 499 ms have passed and at 560 the full 500.
    // Number 9002 becomes 3, following the teacher's 2.
    QCOMPARE(heard(2, audio(9002, student, {9000, 9001}), 560), Numbers{3});
    // 9002 was sent in the student's turn and maps to 3; 9001 was refused before it and has no
    // room number.
    QCOMPARE(heard(2, audio(9003, student, {9001, 9002}), 580), (Numbers{4, 3}));
    // The student's sender starts again from 0: the room keeps counting.
    QCOMPARE(heard(2, audio(0, student), 600), Numbers{5});
    QCOMPARE(heard(2, audio(1, student, {0}), 620), (Numbers{6, 5}));
    QCOMPARE(room.media.audioFloor().speaker(), student);
    // A datagram shorter than its frame is not forwarded.
    Bytes cut = audio(2, student);
    // Leaves 14 bytes: the length field still says 1, but the frame's byte is gone.
    cut.pop_back();
    QCOMPARE(heard(2, cut, 640), Numbers{});
}

void TestTwoClientsMcuMedia::seededLossIsRepeatableAndNearItsRate()
{
    auto lostNumbers = [](std::uint64_t seed) {
        FakeMcuFaults faults;
        // The first rate is the loss in percent, the last value the seed.
        faults.setRates({5, 0, 0, 0, seed});
        std::vector<std::uint16_t> lost;
        for (int n = 0; n < 4000; ++n)
            faults.submit(student, rtp(102, std::uint16_t(n), teacher), 0);
        // The log is complete after submit(); nothing has to be taken out for a loss to show.
        for (const MediaForward &forward : faults.log()) {
            if (forward.fault.isDropped)
                lost.push_back(forward.sequence);
        }
        return lost;
    };
    const auto first = lostNumbers(11);
    QCOMPARE(lostNumbers(11), first);
    QVERIFY(lostNumbers(12) != first);
    // 5% of 4000 is 200 expected losses with a standard deviation near 14, so the bounds lie more
    // than four deviations away on either side.
    QVERIFY2(first.size() > 140 && first.size() < 260, qPrintable(QString::number(first.size())));

    // A resent datagram draws afresh: with 50% loss, a number sent ten times is not
    // lost every time.
    FakeMcuFaults faults;
    faults.setRates({50, 0, 0, 0, 3});
    for (int n = 0; n < 10; ++n)
        faults.submit(student, rtp(102, 77, teacher), 0);
    // If the draw depended on the sequence number alone, a lost datagram would be lost again at
    // each retransmission and could not be repaired that way.
    QVERIFY(!faults.takeDue(0).empty());
    // Occurrences count from 0, so the tenth submission of the same number is 9.
    QCOMPARE(faults.log().back().occurrence, 9);
}

void TestTwoClientsMcuMedia::reordersDuplicatesAndDelays()
{
    FakeMcuFaults faults;
    // Gives each number from 1 to 4 one fault of its own, with 0 as the untouched case.
    faults.setFilter([](const MediaForward &datagram, MediaFault &fault) {
        fault.isReordered = datagram.sequence == 1;
        fault.isDuplicated = datagram.sequence == 2;
        fault.isDropped = datagram.sequence == 3;
        fault.delayMs = datagram.sequence == 4 ? 30 : 0;
        return true;
    });
    auto numbers = [](const std::vector<FakeMcuFaults::Due> &due) {
        std::vector<std::uint16_t> out;
        for (const auto &datagram : due)
            out.push_back(byte_order::get_be16(datagram.bytes.data() + 2));
        return out;
    };
    using Numbers = std::vector<std::uint16_t>;
    for (std::uint16_t n = 0; n <= 4; ++n)
        faults.submit(student, rtp(102, n, teacher), 100);
    // 1 is held until 2 has overtaken it and leaves after both copies of 2. 3 never appears, and
    // 4, submitted at 100 with a delay of 30, is due at 130 and not at 129.
    QCOMPARE(numbers(faults.takeDue(100)), (Numbers{0, 2, 2, 1}));
    QCOMPARE(numbers(faults.takeDue(129)), Numbers{});
    QCOMPARE(numbers(faults.takeDue(130)), Numbers{4});
    // A reordered datagram that nothing overtakes leaves after the hold.
    faults.submit(student, rtp(102, 1, teacher), 200);
    // Submitted alone at 200, it must wait out the full hold, to the millisecond.
    QCOMPARE(numbers(faults.takeDue(200 + FakeMcuFaults::reorderHoldMs - 1)), Numbers{});
    QCOMPARE(numbers(faults.takeDue(200 + FakeMcuFaults::reorderHoldMs)), Numbers{1});
}

void TestTwoClientsMcuMedia::relaysOverLoopback()
{
    // Two members join over KCP; the student registers a media socket and receives the
    // teacher's camera, and its retransmission request reaches the teacher as 12.
    FakeMcu mcu;
    QVERIFY(mcu.start());
    // Returns null if the connection fails. The empty pointer is spelled with its type because all
    // returns of a lambda must deduce the same one.
    auto join = [&](std::uint32_t id) {
        auto link = kcp_client::create("127.0.0.1", mcu.roomPort());
        if (link->connect() != 0)
            return std::unique_ptr<kcp_client>();
        const Bytes payload = fields({id, 3});
        msg_header header{0, std::uint16_t(payload.size()), 0};
        link->send(&header, payload.data(), unsigned(payload.size()));
        return link;
    };
    // A QCOMPARE failing in here returns from the lambda only; the test is marked failed but runs
    // on.
    auto send = [](kcp_client &link, std::uint32_t command, const Bytes &payload) {
        msg_header header{0, std::uint16_t(payload.size()), command};
        QCOMPARE(link.send(&header, payload.data(), unsigned(payload.size())), 0);
    };
    auto teacherLink = join(teacher);
    auto studentLink = join(student);
    QVERIFY(teacherLink && studentLink);
    QVERIFY(mcu.waitForCommand(student, 0, 5000));
    send(*teacherLink, 3, fields({teacher, 1}));
    // The two links are independent, so the order in which their commands arrive is not given. The
    // student's request must find the camera published, hence the wait before it is sent.
    QVERIFY(mcu.waitForCommand(teacher, 3, 5000));
    send(*studentLink, 17, fields({teacher, 1}));
    QVERIFY(mcu.waitForCommand(student, 17, 5000));

    udp_socket studentMedia, teacherMedia;
    QVERIFY(studentMedia.bind_to("127.0.0.1", 0) && teacherMedia.connect_to("127.0.0.1", mcu.mediaPort()));
    const sockaddr_in mediaPort = addressOfPort(mcu.mediaPort());
    const Bytes registration = fields({student});
    studentMedia.send_to(registration.data(), registration.size(), mediaPort);
    // UDP gives no order between the two sockets either: a camera datagram handled before the
    // registration would find no address for the student.
    QVERIFY(mcu.waitForMedia(student, -1, 5000));
    // The teacher registers no media address here; the SSRC identifies the sender.
    const Bytes camera = rtp(102, 42, teacher);
    teacherMedia.send(camera.data(), camera.size());

    QVERIFY(mcu.waitForMedia(teacher, 102, 5000));
    QCOMPARE(studentMedia.wait_readable(5000), udp_socket::wait_result::readable);
    std::uint8_t got[2048];
    sockaddr_in from{};
    const long size = studentMedia.receive_from(got, sizeof got, from);
    // A negative size, meaning an error, becomes an empty range and fails the comparison.
    QVERIFY(Bytes(got, got + std::max(0L, size)) == camera);
    // One forward in all, so the teacher does not get its own camera back.
    QCOMPARE(mcu.mediaForwarded().size(), std::size_t(1));

    Bytes request = fields({teacher, 1, 1, student});
    request.insert(request.end(), {0, 42});
    send(*studentLink, 13, request);
    msg_header header{};
    std::uint8_t payload[256];
    bool isTimedOut = false;
    int length = 0;
    // Other commands may reach the teacher first, so messages are read until 12 comes or receive()
    // returns a negative length.
    do {
        length = teacherLink->receive(&header, payload, sizeof payload, &isTimedOut);
    } while (length >= 0 && header.command != 12);
    QCOMPARE(header.command, 12u);
    // The received length includes 8 bytes of message header: 18 here, leaving the stream, the
    // count and the number 42 in 10 bytes.
    QVERIFY(Bytes(payload, payload + length - 8) == (Bytes{0, 0, 0, 1, 0, 0, 0, 1, 0, 42}));
}

KUVO_TEST_GUILESS_MAIN(TestTwoClientsMcuMedia)
#include "tst_TwoClientsMcuMedia.moc"
