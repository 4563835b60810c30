/*
 * Builds room audio datagrams byte by byte and checks which frames split_audio_datagram() finds in
 * them. A data row gives the frames, the bytes added or cut off at the end, and the number of
 * frames that must survive. Frames come back in wire order, the current one first, so the expected
 * result is a prefix of the sent list.
 */
#include "audio_datagram.h"

#include "byte_order.h"

#include "TestMain.h"

// A frame as the sender writes it: {sequence number, timestamp, length}; the bytes are
// the low byte of the sequence number repeated.
struct SentFrame
{
    int sequence;
    quint32 timestamp;
    int length;
};
Q_DECLARE_METATYPE(QList<SentFrame>)

static QByteArray audioDatagram(const QList<SentFrame> &frames, int extraBytes)
{
    QByteArray bytes(12, '\0');
    // Both forms begin with the length, so the current frame writes just two bytes of `head`: its
    // number and timestamp stand in the datagram header. A repeated block writes all eight.
    auto putFrame = [&bytes](const SentFrame &frame, bool isBlock) {
        std::uint8_t head[8];
        byte_order::put_be16(head, std::uint16_t(frame.length));
        byte_order::put_be16(head + 2, std::uint16_t(frame.sequence));
        byte_order::put_be32(head + 4, frame.timestamp);
        bytes.append(reinterpret_cast<const char *>(head), isBlock ? 8 : 2);
        bytes.append(QByteArray(frame.length, char(frame.sequence)));
    };
    // `header` points into `bytes`, so it must be used up before putFrame() appends, which may
    // move the array.
    auto *header = reinterpret_cast<std::uint8_t *>(bytes.data());
    header[1] = 2;
    byte_order::put_be16(header + 2, std::uint16_t(frames.first().sequence));
    byte_order::put_be32(header + 4, frames.first().timestamp);
    for (int i = 0; i < frames.size(); ++i)
        putFrame(frames[i], i > 0);
    bytes.append(QByteArray(qMax(0, extraBytes), '\x7f'));
    bytes.chop(qMax(0, -extraBytes));
    return bytes;
}

class TestAudioDatagram : public QObject
{
    Q_OBJECT

private slots:
    void splits_data();
    void splits();
};

void TestAudioDatagram::splits_data()
{
    QTest::addColumn<QList<SentFrame>>("sent");
    QTest::addColumn<int>("extraBytes"); // appended (>0) or cut off (<0)
    QTest::addColumn<int>("expectedFrames");

    const SentFrame current{9, 1800, 40}, older{7, 1400, 38}, newer{8, 1600, 0};
    QTest::newRow("first datagram, no block") << QList<SentFrame>{current} << 0 << 1;
    QTest::newRow("two blocks, older first") << QList<SentFrame>{current, older, newer} << 0 << 3;
    QTest::newRow("trailing bytes shorter than a block header") << QList<SentFrame>{current, older} << 7 << 2;
    // The last block announces 30 bytes but 29 are left: it is dropped and the two frames before
    // it stay.
    QTest::newRow("last block cut short") << QList<SentFrame>{current, older, SentFrame{8, 1600, 30}} << -1 << 2;
    QTest::newRow("current frame cut short") << QList<SentFrame>{current} << -1 << 0;
    // 12 header bytes, 2 length bytes and 1446 of sound make 1460, which is accepted; 1461 gives
    // no frame at all.
    QTest::newRow("longest datagram") << QList<SentFrame>{SentFrame{1, 2, 1446}} << 0 << 1;
    QTest::newRow("one byte over the longest") << QList<SentFrame>{SentFrame{1, 2, 1447}} << 0 << 0;
}

void TestAudioDatagram::splits()
{
    QFETCH(QList<SentFrame>, sent);
    QFETCH(int, extraBytes);
    QFETCH(int, expectedFrames);

    const QByteArray bytes = audioDatagram(sent, extraBytes);
    const auto *data = reinterpret_cast<const std::uint8_t *>(bytes.constData());
    const std::vector<audio_frame_ref> frames = split_audio_datagram(data, bytes.size());

    // A wrong count ends the test here, so the loop cannot index past `frames`.
    QCOMPARE(int(frames.size()), expectedFrames);
    for (int i = 0; i < expectedFrames; ++i) {
        const audio_frame_ref &frame = frames[std::size_t(i)];
        QCOMPARE(int(frame.sequence), sent[i].sequence);
        QCOMPARE(frame.timestamp, sent[i].timestamp);
        QCOMPARE(frame.length, sent[i].length);
        QCOMPARE(bytes.mid(frame.offset, frame.length), QByteArray(sent[i].length, char(sent[i].sequence)));
    }
}

KUVO_TEST_GUILESS_MAIN(TestAudioDatagram)
#include "tst_AudioDatagram.moc"
