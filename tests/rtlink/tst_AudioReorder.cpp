/*
 * Feeds numbered audio frames through split_audio_datagram() into audio_reorder_buffer and
 * compares the sequence numbers that come out with the expected list. A data row picks which
 * datagrams of a 40-frame run arrive, in what order, and whether they repeat earlier frames. The
 * buffer hands frames to a callback, which reads the number back from the frame's two bytes, so
 * the check covers the content as well as the order.
 */
#include "AudioDatagrams.h"

#include "audio_datagram.h"
#include "audio_reorder_buffer.h"

#include "TestMain.h"

#include <QtTest>

using SequenceList = std::vector<int>;
Q_DECLARE_METATYPE(SequenceList)

// Room audio datagrams built as a sender builds them go through the splitter into the
// reorder buffer; each frame's bytes name its own sequence number, so the list of what
// was played shows order, repairs, skips and duplicates at once.
class TestAudioReorder : public QObject
{
    Q_OBJECT

private slots:
    void playsInOrderAndRepairs_data();
    void playsInOrderAndRepairs();
};

namespace {

SequenceList range(int first, int last)
{
    SequenceList numbers;
    for (int n = first; n <= last; ++n)
        numbers.push_back(n);
    return numbers;
}

SequenceList without(SequenceList numbers, SequenceList dropped)
{
    SequenceList kept;
    for (int n : numbers)
        if (std::find(dropped.begin(), dropped.end(), n) == dropped.end())
            kept.push_back(n);
    return kept;
}

SequenceList operator+(SequenceList first, const SequenceList &second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Frame n of a sender whose numbers run from `start`; its bytes are its sequence
// number, empty for the numbers listed in `empty`.
std::vector<SentAudioFrame> frameRun(int start, int count, const SequenceList &empty)
{
    std::vector<SentAudioFrame> frames;
    for (int n = 0; n < count; ++n) {
        // The cast wraps the number as on the wire: with `start` 65530, frame 6 gets sequence 0.
        // `empty` is therefore matched against wrapped numbers.
        const auto sequence = static_cast<std::uint16_t>(start + n);
        SentAudioFrame frame{sequence, static_cast<std::uint32_t>(n * 20), {}};
        if (std::find(empty.begin(), empty.end(), sequence) == empty.end())
            frame.bytes = {static_cast<std::uint8_t>(sequence >> 8), static_cast<std::uint8_t>(sequence)};
        frames.push_back(frame);
    }
    return frames;
}

} // namespace

void TestAudioReorder::playsInOrderAndRepairs_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<SequenceList>("delivered"); // datagrams by their index in the run
    QTest::addColumn<bool>("withRedundancy");
    QTest::addColumn<SequenceList>("empty");     // sequence numbers sent without bytes
    QTest::addColumn<SequenceList>("played");    // sequence numbers in playing order

    // Twenty frames play nothing; the next row's twenty-first releases all 21 at once.
    QTest::newRow("start buffer holds twenty") << 0 << range(0, 19) << true << SequenceList{} << SequenceList{};
    QTest::newRow("twenty-first starts play-out") << 0 << range(0, 20) << true << SequenceList{} << range(0, 20);
    QTest::newRow("in order") << 0 << range(0, 29) << true << SequenceList{} << range(0, 29);
    QTest::newRow("one lost, repaired") << 0 << without(range(0, 29), {25}) << true << SequenceList{}
                                        << range(0, 29);
    // Datagram 26 brings back both 24 and 25. The splitter lists its own frame 26 first, so the
    // buffer must not skip ahead as soon as it sees the gap.
    QTest::newRow("two lost, repaired") << 0 << without(range(0, 29), {24, 25}) << true << SequenceList{}
                                        << range(0, 29);
    // Datagram 26 reaches back two frames, to 24 and 25, so nothing that arrives holds 23 and
    // play-out must go on without it.
    QTest::newRow("three lost, first skipped") << 0 << without(range(0, 29), {23, 24, 25}) << true
                                               << SequenceList{} << without(range(0, 29), {23});
    QTest::newRow("lost in start buffer, repaired") << 0 << without(range(0, 29), {5, 6}) << true
                                                    << SequenceList{} << range(0, 29);
    // With two repeats in a datagram, a frame such as 10 comes in datagrams 10, 11 and 12, each
    // sent twice: six copies, of which one may play.
    QTest::newRow("every datagram twice") << 0 << [] {
        SequenceList twice;
        for (int n : range(0, 29))
            twice.insert(twice.end(), {n, n});
        return twice;
    }() << true << SequenceList{} << range(0, 29);
    QTest::newRow("reordered without redundancy")
        << 0 << range(0, 21) + SequenceList{24, 22, 23, 26, 25} + range(27, 29) << false << SequenceList{}
        << range(0, 29);
    // Frames 24 to 28 arrive while 23 is missing, enough for the buffer to give it up; playing 23
    // afterwards would break the order.
    QTest::newRow("late frame after a skip is dropped")
        << 0 << range(0, 22) + range(24, 28) + SequenceList{23, 29} << false << SequenceList{}
        << without(range(0, 29), {23});
    // Six numbers up to 65535 and then 0 to 23 make the 30 frames; the buffer must treat 0 as the
    // successor of 65535.
    QTest::newRow("across the wrap") << 65530 << range(0, 29) << true << SequenceList{}
                                     << range(65530, 65535) + range(0, 23);
    // Frame 25 has no bytes and must not reach the callback, yet it counts as received, so 26
    // follows without a gap.
    QTest::newRow("empty frame keeps its place") << 0 << range(0, 29) << true << SequenceList{25}
                                                 << without(range(0, 29), {25});
}

void TestAudioReorder::playsInOrderAndRepairs()
{
    QFETCH(int, start);
    QFETCH(SequenceList, delivered);
    QFETCH(bool, withRedundancy);
    QFETCH(SequenceList, empty);
    QFETCH(SequenceList, played);

    const std::vector<SentAudioFrame> frames = frameRun(start, 40, empty);
    SequenceList heard;
    audio_reorder_buffer buffer([&](std::shared_ptr<common_data_t> frame) {
        // A failed comparison returns from this lambda alone: the test is marked failed, but the
        // feeding loop goes on.
        QCOMPARE(frame->len, 2u);
        heard.push_back(frame->data[0] << 8 | frame->data[1]);
    });
    for (int index : delivered) {
        // The datagram lives for one pass of the loop, while the first frame plays twenty
        // datagrams later, so a waiting frame must not depend on this memory.
        const std::vector<std::uint8_t> datagram = audioDatagram(frames, static_cast<std::size_t>(index), withRedundancy);
        for (const audio_frame_ref &frame : split_audio_datagram(datagram.data(), static_cast<int>(datagram.size())))
            buffer.on_frame(frame.sequence, datagram.data() + frame.offset, static_cast<std::size_t>(frame.length));
    }
    QCOMPARE(heard, played);
    QVERIFY(buffer.buffered() <= audio_reorder_buffer::start_frames);
}

KUVO_TEST_GUILESS_MAIN(TestAudioReorder)
#include "tst_AudioReorder.moc"
