#include "frame_assembler.h"

#include "gen_fec_packet.h"

#include "TestMain.h"

#include <QPoint>
#include <QVector>

#include <algorithm>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr unsigned chunk = gen_fec_packet::max_datagram - gen_fec_packet::header_size - gen_fec_packet::parity_header - 1;
constexpr unsigned frame_spacing_ms = 40;

void collectDatagram(const unsigned char *datagram, unsigned length, unsigned, unsigned short, void *user)
{
    static_cast<std::vector<Bytes> *>(user)->emplace_back(datagram, datagram + length);
}

// A camera stream of frames 40 ms apart, each three media datagrams and one parity
// datagram, made by the sender's own generator. A frame's bytes start with a start code
// and the NAL header of a key or a delta frame, then the frame's index.
struct Stream
{
    Stream(const QString &kinds, bool nearWrap)
    {
        auto generator = gen_fec_packet::create(7, collectDatagram, &scratch);
        generator->configure(1, 102, 101, 1);
        const std::uint8_t filler = 0;
        while (nearWrap && generator->next_sequence_number() < 65528)
            generator->protect(&filler, 1, 0, false);
        for (int i = 0; i < kinds.size(); ++i) {
            const bool isKey = kinds[i] == QLatin1Char('K');
            Bytes frame(chunk * 3 - 100, std::uint8_t(i));
            const Bytes start{0, 0, 0, 1, std::uint8_t(isKey ? 0x65 : 0x41), std::uint8_t(i)};
            std::copy(start.begin(), start.end(), frame.begin());
            scratch.clear();
            generator->protect(frame.data(), unsigned(frame.size()), 1000 + frame_spacing_ms * unsigned(i), isKey);
            frames.push_back(frame);
            datagrams.push_back(scratch);
        }
    }

    std::vector<Bytes> frames;
    std::vector<std::vector<Bytes>> datagrams; // per frame: media datagrams, then parity
    std::vector<Bytes> scratch;
};

class RecordingSink : public frame_sink
{
public:
    void on_frame(const encoded_frame &frame) override
    {
        out.emplace_back(frame.bytes.get(), frame.bytes.get() + frame.length);
    }
    void on_stall(bool stalled) override { stalls.push_back(stalled); }

    std::vector<Bytes> out;
    QList<bool> stalls;
};

// reordered: each frame's media datagrams come last first, and frames 1 and 2, 3 and 4,
// ... swap places.
enum Order { inOrder, reordered, everyTwice };

std::uint16_t sequenceOf(const Bytes &datagram)
{
    return std::uint16_t((datagram[2] << 8) | datagram[3]);
}

} // namespace


class TestFrameAssembler : public QObject
{
    Q_OBJECT

private slots:
    void assemblesStream_data();
    void assemblesStream();
};

void TestFrameAssembler::assemblesStream_data()
{
    QTest::addColumn<QString>("kinds"); // one letter per frame: K key, D delta
    QTest::addColumn<int>("order");
    QTest::addColumn<bool>("nearWrap");
    // Lost datagrams as (frame, index in the frame); the parity datagram is index 3.
    QTest::addColumn<QVector<QPoint>>("lost");
    // The lost datagrams are asked for and come again after the rest, as the sender
    // answers a request: a lost parity datagram too, since until it is placed the next
    // frame cannot tell it from a lost frame.
    QTest::addColumn<bool>("resend");
    QTest::addColumn<QList<int>>("expectedOut");
    QTest::addColumn<QList<bool>>("expectedStalls");
    QTest::addColumn<int>("expectedRecovered");
    QTest::addColumn<int>("expectedDropped");
    QTest::addColumn<int>("expectedResent"); // retransmitted media datagrams that filled a gap

    const QList<int> all{0, 1, 2, 3, 4};
    QTest::newRow("in order") << "KDDDD" << int(inOrder) << false << QVector<QPoint>() << false << all
                              << QList<bool>() << 0 << 0 << 0;
    QTest::newRow("numbers across the wrap") << "KDDDD" << int(inOrder) << true << QVector<QPoint>() << false << all
                                             << QList<bool>() << 0 << 0 << 0;
    QTest::newRow("reordered") << "KDDDD" << int(reordered) << false << QVector<QPoint>() << false << all
                               << QList<bool>() << 0 << 0 << 0;
    QTest::newRow("duplicated") << "KDDDD" << int(everyTwice) << false << QVector<QPoint>() << false << all
                                << QList<bool>() << 0 << 0 << 0;
    QTest::newRow("gap recovered by FEC") << "KDDDD" << int(inOrder) << false << QVector<QPoint>{QPoint(1, 1)} << false
                                          << all << QList<bool>() << 1 << 0 << 0;
    // Parity and a media datagram lost: only a retransmission helps.
    QTest::newRow("gap recovered by resend") << "KDDDD" << int(inOrder) << false
                                             << QVector<QPoint>{QPoint(1, 1), QPoint(1, 3)} << true << all
                                             << QList<bool>() << 0 << 0 << 1;
    // Two media lost, parity kept: one retransmission and the parity rebuild the other.
    QTest::newRow("resend then FEC") << "KDDDD" << int(inOrder) << false << QVector<QPoint>{QPoint(2, 0), QPoint(2, 2)}
                                     << true << all << QList<bool>() << 1 << 0 << 1;
    // Frame 1 never completes; frame 7 lies more than 200 ms behind it, then the key
    // frame 8 restarts the stream and frame 9 flows in order again.
    QTest::newRow("stall and key-frame resync") << "KDDDDDDDKD" << int(inOrder) << false
                                                << QVector<QPoint>{QPoint(1, 0), QPoint(1, 3)} << false
                                                << QList<int>{0, 8, 9} << QList<bool>{true, false} << 0 << 7 << 0;
    QTest::newRow("delta frames before the first key frame") << "DDKD" << int(inOrder) << false << QVector<QPoint>()
                                                             << false << QList<int>{2, 3} << QList<bool>() << 0 << 2 << 0;
    // No key frame follows the stuck frame 1: from frame 14 on (560 ms), each frame's
    // first packet gives up the oldest frame, one a frame.
    QTest::newRow("abandon") << "KDDDDDDDDDDDDDDDDDDD" << int(inOrder) << false
                             << QVector<QPoint>{QPoint(1, 0), QPoint(1, 3)} << false << QList<int>{0}
                             << QList<bool>{true} << 0 << 6 << 0;
}

void TestFrameAssembler::assemblesStream()
{
    QFETCH(QString, kinds);
    QFETCH(int, order);
    QFETCH(bool, nearWrap);
    QFETCH(QVector<QPoint>, lost);
    QFETCH(bool, resend);
    QFETCH(QList<int>, expectedOut);
    QFETCH(QList<bool>, expectedStalls);
    QFETCH(int, expectedRecovered);
    QFETCH(int, expectedDropped);
    QFETCH(int, expectedResent);

    const Stream stream(kinds, nearWrap);
    RecordingSink sink;
    frame_assembler assembler(1, sink);
    std::vector<std::uint16_t> lostNumbers;
    std::vector<Bytes> resent;
    const int frameCount = int(stream.datagrams.size());
    for (int position = 0; position < frameCount; ++position) {
        const int pairStart = position % 2 ? position : position - 1;
        const bool swaps = order == reordered && pairStart >= 1 && pairStart + 1 < frameCount;
        const int f = swaps ? (position % 2 ? position + 1 : position - 1) : position;
        std::vector<Bytes> frame = stream.datagrams[std::size_t(f)];
        for (int i = 0; i < int(frame.size()); ++i) {
            if (!lost.contains(QPoint(f, i)))
                continue;
            lostNumbers.push_back(sequenceOf(frame[std::size_t(i)]));
            resent.push_back(frame[std::size_t(i)]);
            frame[std::size_t(i)].clear();
        }
        if (order == reordered)
            std::reverse(frame.begin(), frame.end() - 1);
        for (const Bytes &datagram : frame)
            for (int copy = 0; copy < (order == everyTwice ? 2 : 1) && !datagram.empty(); ++copy)
                assembler.feed(datagram.data(), unsigned(datagram.size()));
    }
    if (resend) {
        QCOMPARE(assembler.nack_list(), lostNumbers);
        for (const Bytes &datagram : resent)
            assembler.feed(datagram.data(), unsigned(datagram.size()));
        QVERIFY(assembler.nack_list().empty());
    }

    QList<int> out;
    for (const Bytes &frame : sink.out) {
        out.append(frame[5]);
        QCOMPARE(frame, stream.frames[frame[5]]);
    }
    QCOMPARE(out, expectedOut);
    QCOMPARE(sink.stalls, expectedStalls);
    QCOMPARE(int(assembler.stats().fec_recovered), expectedRecovered);
    QCOMPARE(int(assembler.stats().frames_dropped), expectedDropped);
    QCOMPARE(int(assembler.stats().resend_recovered), expectedResent);
}

KUVO_TEST_GUILESS_MAIN(TestFrameAssembler)
#include "tst_FrameAssembler.moc"
