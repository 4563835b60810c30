/*
 * Pins down the bytes of a lesson tape and checks that writing, reading and seeking agree on them.
 * The helpers build whole tapes in memory with the encode functions under test, so the header
 * cases compare those functions with literal hex and the other tests lean on that result. Damage
 * is made by cutting or overwriting such bytes before they go to a temporary folder and into the
 * reader. Seeking is checked on a file of eight records with known key frame offsets, and on a ten
 * minute file where a plain walk through the records supplies the expected answers.
 */
#include "tape_format.h"
#include "tape_reader.h"
#include "tape_writer.h"

#include "RecordedLesson.h"
#include "TestMain.h"

#include <QTemporaryDir>

#include <random>

using namespace courseware;

namespace {

template <std::size_t N>
QByteArray bytesOf(const std::array<std::uint8_t, N> &array)
{
    // The bytes are copied, so a caller may pass an encoder's temporary array. The length is given
    // because headers contain zero bytes, at which a C string would end.
    return QByteArray(reinterpret_cast<const char *>(array.data()), static_cast<int>(N));
}

QByteArray recordBytes(std::uint8_t type, std::uint8_t sub, std::uint32_t timestamp, const QByteArray &payload)
{
    // The length comes from the payload, so the two agree here; a test that needs a wrong length
    // patches the bytes afterwards. In record_header the length stands before the timestamp, and
    // swapping the two numbers would still compile.
    record_header header{type, sub, static_cast<std::uint32_t>(payload.size()), timestamp};
    return bytesOf(encode_record_header(header)) + payload;
}

// Lays the headers out in file order: 9 bytes for the file, then 10 for video and 6 for audio
// where the flags ask for them. Records therefore begin at byte 25 with recorder_flags and at byte
// 19 with video alone.
QByteArray headersOf(std::uint8_t flags, std::uint32_t duration)
{
    QByteArray bytes = bytesOf(encode_file_header(flags, duration));
    if (flags & flag_video)
        bytes += bytesOf(encode_video_header(10, 320, 240));
    if (flags & flag_audio)
        bytes += bytesOf(encode_audio_header());
    return bytes;
}

// A small file as the recorder writes it: a key frame first, sound and video after.
QByteArray sampleFile(std::uint8_t flags = recorder_flags)
{
    // With 9 bytes of header each, the records take 13, 12, 14 and 12 bytes, so the first sound
    // record starts at 25 + 13 = 38, an offset the damage cases rely on. The last two share the
    // time 1100, which shows that an equal time does not count as going back.
    return headersOf(flags, 2) + recordBytes(record_video, 1, 1000, "KEYF") + recordBytes(record_audio, 0, 1010, "aud")
         + recordBytes(record_video, 0, 1100, "delta") + recordBytes(record_audio, 0, 1100, "au2");
}

// What one pass over a tape gave. After a failed open the defaults stand: no duration and empty
// lists.
struct ReadResult
{
    bool opened = false;
    std::uint32_t duration = 0;
    QList<std::uint32_t> timestamps;
    QList<int> types;
};

ReadResult readAll(const QByteArray &bytes)
{
    QTemporaryDir dir;
    QString path = dir.filePath("lesson.vqmr");
    writeFile(path, bytes);
    ReadResult result;
    // Declared after the folder, so the reader is destroyed before the folder is removed.
    tape_reader reader;
    result.opened = reader.open(QFile::encodeName(path).constData());
    if (!result.opened)
        return result;
    result.duration = reader.duration();
    record_header header;
    // A record is noted once its payload has been read as well, so one that is cut off inside its
    // payload leaves no timestamp.
    while (reader.next_header(header) && reader.read_payload(header)) {
        result.timestamps.append(header.timestamp);
        result.types.append(header.type);
    }
    return result;
}

} // namespace

namespace {

// Key frames at 0, 300 and 700 ms after the first record; the clock wraps between
// the first and the second, so a comparison not in wrap order lands wrong.
constexpr std::uint32_t seekFileFirst = 0xFFFFFF00u;

// The clock reaches zero 256 ms after the first record: the records at 0, 16 and 128 ms carry
// large ticks, and those from 300 ms on carry small ones, K1 for example 0x2C. The names K0, K1
// and K2 mark the three places where a seek may land.
QByteArray seekFile()
{
    const std::uint32_t first = seekFileFirst;
    return headersOf(recorder_flags, 1) + recordBytes(record_video, 1, first, "K0")
         + recordBytes(record_audio, 0, first + 16, "a") + recordBytes(record_video, 0, first + 128, "d")
         + recordBytes(record_video, 1, first + 300, "K1") + recordBytes(record_video, 0, first + 400, "d")
         + recordBytes(record_audio, 0, first + 600, "a") + recordBytes(record_video, 1, first + 700, "K2")
         + recordBytes(record_video, 0, first + 800, "d");
}

// Seeks, then reads the next header to show that the reader really stands at the key frame it
// reported. The offset counts from the first record's time, so adding it to seekFileFirst,
// wrapping if need be, gives the key frame's own tick. When nothing should be found, neither the
// offset nor the position is checked. A failed QCOMPARE returns from this helper alone, and the
// calling test goes on.
void verifySeek(tape_reader &reader, int targetMs, bool found, std::uint32_t keyOffsetMs)
{
    std::uint32_t offset = 0;
    QCOMPARE(reader.seek_to_key_frame(targetMs, offset), found);
    if (!found)
        return;
    QCOMPARE(offset, keyOffsetMs);
    record_header header;
    QVERIFY(reader.next_header(header));
    QCOMPARE(header.sub, std::uint8_t{1});
    QCOMPARE(header.timestamp, seekFileFirst + keyOffsetMs);
}

// Ten minutes as the recorder writes them, with payloads of random bytes: 10 pictures a
// second with a key frame every two seconds, sound every 20 ms. Half the sound carries the
// bytes of a record header, and one sound record has a damaged time far ahead.
QByteArray longFile(std::uint32_t first)
{
    // The fixed seed gives the same file on each run, so a failing target can be run again.
    std::mt19937 random(20261217);
    auto payload = [&](int size) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (char &byte : bytes)
            byte = static_cast<char>(random());
        return bytes;
    };
    QByteArray file = headersOf(recorder_flags, 600);
    for (std::uint32_t ms = 0; ms < 600000; ms += 20) {
        QByteArray sound = payload(60);
        // The nine bytes replace nine others, so the payload stays 60 bytes long. The false header
        // claims a key frame with a believable time and a length of 20, which ends at byte 39,
        // still among the random bytes of this payload. Whatever looks for a record in the middle
        // of the file has to see that no record follows there.
        if (ms % 40 == 0) // a lone header inside a payload
            sound.replace(10, int(record_header_size), bytesOf(encode_record_header({record_video, 1, 20, first + ms + 5})));
        // The offset is under half the clock's range, so in wrap order this time counts as far
        // ahead and not as past. It sits directly before the key frame at 300000 ms, which a seek
        // must still find.
        const std::uint32_t soundTime = ms == 300000 ? first + 0x70000000u : first + ms;
        file += recordBytes(record_audio, 0, soundTime, sound);
        // Sound goes in before the picture of the same millisecond, so the tape's first record is
        // a sound and its first key frame is the second record, both at offset 0.
        if (ms % 100 == 0)
            file += recordBytes(record_video, ms % 2000 == 0, first + ms, payload(ms % 2000 == 0 ? 2000 : 300));
    }
    return file;
}

// The two header fields that decide where a seek should land: the time, and the sub value that is
// 1 for a key frame.
struct WalkedRecord
{
    std::uint32_t timestamp;
    std::uint8_t sub;
};

// Goes through the records one by one without seeking, to give the seek test an answer found
// another way. A file that does not open gives an empty list.
QList<WalkedRecord> walkAll(const QString &path)
{
    QList<WalkedRecord> records;
    tape_reader reader;
    record_header header;
    if (reader.open(QFile::encodeName(path).constData()))
        while (reader.next_header(header) && reader.skip_payload(header))
            records.append({header.timestamp, header.sub});
    return records;
}

} // namespace

class tst_tape_format : public QObject
{
    Q_OBJECT
private slots:
    void headersHaveTheirBytes_data();
    void headersHaveTheirBytes();
    void timestampsCompareInWrapOrder_data();
    void timestampsCompareInWrapOrder();
    void durationRoundsToNearestSecond_data();
    void durationRoundsToNearestSecond();
    void writerWritesHeadersRecordsAndDuration();
    void readerHandlesDamagedFiles_data();
    void readerHandlesDamagedFiles();
    void seekFindsTheKeyFrameAfterTheTarget_data();
    void seekFindsTheKeyFrameAfterTheTarget();
    void seekInALongFileLandsWhereAWalkDoes();
};

// The expected bytes are written out by hand, because the other tests build their expectations
// with these same encoders and would not notice a mistake common to both sides.
void tst_tape_format::headersHaveTheirBytes_data()
{
    QTest::addColumn<QByteArray>("actual");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("file header while recording")
        << bytesOf(encode_file_header(recorder_flags, 0)) << QByteArray::fromHex("56514d520300000000");
    // Four different bytes make the order visible: the highest comes first.
    QTest::newRow("file header with duration")
        << bytesOf(encode_file_header(recorder_flags, 0x01020304)) << QByteArray::fromHex("56514d520301020304");
    QTest::newRow("video header") << bytesOf(encode_video_header(25, 1280, 720))
                                  << QByteArray::fromHex("0119050002d000000fa0");
    // 300 is 0x12C, and the single byte for the frame rate keeps 0x2C. The picture size is left
    // out of the comparison.
    QTest::newRow("frame rate keeps its low byte") << bytesOf(encode_video_header(300, 1920, 1080)).left(2)
                                                   << QByteArray::fromHex("012c");
    QTest::newRow("audio header") << bytesOf(encode_audio_header()) << QByteArray::fromHex("01020000bb80");
    // Sub and type share the first byte, sub in the upper four bits: a key frame gives 0x11, while
    // the video record with sub 0 below gives 0x01.
    QTest::newRow("key frame record")
        << bytesOf(encode_record_header({record_video, 1, 0x100, 0xFFFFFFFE})) << QByteArray::fromHex("1100000100fffffffe");
    QTest::newRow("video record") << bytesOf(encode_record_header({record_video, 0, 5, 1000}))
                                  << QByteArray::fromHex("0100000005000003e8");
    QTest::newRow("audio record") << bytesOf(encode_record_header({record_audio, 0, 0x12345, 7}))
                                  << QByteArray::fromHex("020001234500000007");
}

void tst_tape_format::headersHaveTheirBytes()
{
    QFETCH(QByteArray, actual);
    QFETCH(QByteArray, expected);
    QCOMPARE(actual.toHex(), expected.toHex());
}

// Earlier means that the way forward to the other time is shorter than half the clock. From
// 0xFFFFFFFE to 2 it is 4 ticks, so that counts as earlier although the number is larger. At
// exactly 0x80000000 ticks the answer is false.
void tst_tape_format::timestampsCompareInWrapOrder_data()
{
    QTest::addColumn<quint32>("earlier");
    QTest::addColumn<quint32>("later");
    QTest::addColumn<bool>("isBefore");
    QTest::newRow("plain") << 9u << 10u << true;
    QTest::newRow("equal") << 7u << 7u << false;
    QTest::newRow("reversed") << 10u << 9u << false;
    QTest::newRow("across wrap") << 0xFFFFFFFEu << 2u << true;
    QTest::newRow("just under half the clock") << 0u << 0x7FFFFFFFu << true;
    QTest::newRow("half the clock") << 0u << 0x80000000u << false;
}

void tst_tape_format::timestampsCompareInWrapOrder()
{
    QFETCH(quint32, earlier);
    QFETCH(quint32, later);
    QFETCH(bool, isBefore);
    QCOMPARE(ts_before(earlier, later), isBefore);
}

// A span of 61499 ms gives 61 seconds and one of 61500 ms gives 62, so a half rounds up. Across
// the wrap, 4294967000 to 800 is 296 + 800 = 1096 ms, which gives 1.
void tst_tape_format::durationRoundsToNearestSecond_data()
{
    QTest::addColumn<quint32>("first");
    QTest::addColumn<quint32>("last");
    QTest::addColumn<quint32>("seconds");
    QTest::newRow("just below the half") << 1000u << 62499u << 61u;
    QTest::newRow("at the half") << 1000u << 62500u << 62u;
    QTest::newRow("one record") << 5000u << 5000u << 0u;
    QTest::newRow("across wrap") << 4294967000u << 800u << 1u;
}

void tst_tape_format::durationRoundsToNearestSecond()
{
    QFETCH(quint32, first);
    QFETCH(quint32, last);
    QFETCH(quint32, seconds);
    QCOMPARE(tape_duration(first, last), seconds);
}

// The whole file is compared, so that a record written twice, a header in the wrong
// place or a duration written at the end instead of over the header all show.
void tst_tape_format::writerWritesHeadersRecordsAndDuration()
{
    QTemporaryDir dir;
    QString path = dir.filePath("written.vqmr");
    tape_writer writer;
    QVERIFY(writer.open(QFile::encodeName(path).constData()));
    writer.write_headers(10, 320, 240);
    QCOMPARE(fileBytes(path).size(), 0); // still buffered: nothing is read back early
    // The array form of shared_ptr frees the payload with delete[]. It does not know how many
    // bytes it holds, so the length is passed as a field of its own.
    media_record key{record_video, 1, 1000, std::shared_ptr<std::uint8_t[]>(new std::uint8_t[4]{'K', 'E', 'Y', 'F'}), 4};
    media_record sound{record_audio, 0, 2500, std::shared_ptr<std::uint8_t[]>(new std::uint8_t[3]{'a', 'u', 'd'}), 3};
    writer.write_record(key);
    writer.write_record(sound);
    // 1500 ms rounds up to 2 seconds, so the finished header differs from one that still holds a
    // duration of 0.
    writer.finish(tape_duration(1000, 2500));
    QVERIFY(writer.ok());
    QByteArray expected = headersOf(recorder_flags, 2) + recordBytes(record_video, 1, 1000, "KEYF")
                        + recordBytes(record_audio, 0, 2500, "aud");
    QCOMPARE(fileBytes(path).toHex(), expected.toHex());

    // The second tape goes to the same path, where 50 bytes already lie. Ending at 25 bytes shows
    // that opening discards the old contents, and that a tape without records is still finished
    // with its headers.
    tape_writer empty;
    QVERIFY(empty.open(QFile::encodeName(path).constData()));
    empty.write_headers(10, 320, 240);
    empty.finish(0);
    QCOMPARE(fileBytes(path).toHex(), headersOf(recorder_flags, 0).toHex());
    QCOMPARE(fileBytes(path).size(), 25);
}

void tst_tape_format::readerHandlesDamagedFiles_data()
{
    using Stamps = QList<std::uint32_t>;
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<Stamps>("timestamps");
    // Most cases are cuts or patches of this one tape, so the expected list is usually the
    // beginning of the full one: what came before the damage must still be delivered.
    const QByteArray whole = sampleFile();
    const int firstRecord = 25;
    const Stamps all{1000, 1010, 1100, 1100};
    QTest::newRow("whole file") << whole << true << all;
    QTest::newRow("empty") << QByteArray() << false << Stamps();
    QTest::newRow("inside the file header") << whole.left(8) << false << Stamps();
    QTest::newRow("inside the audio header") << whole.left(24) << false << Stamps();
    QTest::newRow("headers only") << whole.left(25) << true << Stamps();
    QTest::newRow("wrong magic") << QByteArray("VQMX") + whole.mid(4) << false << Stamps();
    // The flags decide whether the tape opens at all: neither no flags nor sound alone is
    // accepted, although good records follow.
    QTest::newRow("flags 0") << headersOf(0, 2) + whole.mid(firstRecord) << false << Stamps();
    QTest::newRow("sound alone") << headersOf(flag_audio, 2) + whole.mid(firstRecord) << false << Stamps();
    QTest::newRow("video alone starts at 19") << sampleFile(flag_video) << true << all;
    QTest::newRow("no duration rewrite") << headersOf(recorder_flags, 0) + whole.mid(firstRecord) << true << all;
    // Cuts the second record after 5 of its 9 header bytes; the key frame before it remains.
    QTest::newRow("inside a record header") << whole.left(firstRecord + 13 + 5) << true << Stamps{1000};
    QTest::newRow("inside a payload") << whole.left(whole.size() - 1) << true << Stamps{1000, 1010, 1100};
    QByteArray lying = whole;
    lying[firstRecord + 13 + 1] = char(0x7F); // the sound record claims 2 GB
    QTest::newRow("length past the end") << lying << true << Stamps{1000};
    // Changes the first byte of the sound record from 0x02 to 0x05. Its length is untouched, so
    // the records after it are still found, and the record itself is delivered too.
    QByteArray unknown = whole;
    unknown[firstRecord + 13] = char(0x05);
    QTest::newRow("unknown kind is kept") << unknown << true << all;
    QByteArray backwards = headersOf(recorder_flags, 2) + recordBytes(record_video, 1, 1000, "KEYF")
                         + recordBytes(record_audio, 0, 900, "old") + recordBytes(record_video, 0, 1100, "next");
    QTest::newRow("record back in time is skipped") << backwards << true << Stamps{1000, 1100};
    // A damaged time far ahead must not take the rest of the file with it.
    QByteArray ahead = headersOf(recorder_flags, 2) + recordBytes(record_video, 1, 1000, "KEYF")
                     + recordBytes(record_audio, 0, 1020, "a1") + recordBytes(record_audio, 0, 0x70001020u, "bad")
                     + recordBytes(record_audio, 0, 1040, "a2") + recordBytes(record_video, 0, 1100, "next");
    QTest::newRow("record far ahead in time is skipped alone") << ahead << true << Stamps{1000, 1020, 1040, 1100};
    // The jump of 90 seconds differs from the damaged time above in what follows: here the next
    // record goes on from the new time, there the next one returns to the old.
    QByteArray gap = headersOf(recorder_flags, 2) + recordBytes(record_video, 1, 1000, "KEYF")
                   + recordBytes(record_video, 0, 91000, "late") + recordBytes(record_audio, 0, 91020, "a");
    QTest::newRow("a real gap is kept") << gap << true << Stamps{1000, 91000, 91020};
    // The last record is 9 bytes of header and 1 of payload, so cutting 10 leaves the jump with no
    // record after it to confirm or contradict it.
    QTest::newRow("a jump at the end is kept") << gap.left(gap.size() - 10) << true << Stamps{1000, 91000};
    // 0x10 is a smaller number than 0xFFFFFF00 but comes 272 ms later, so it must not be skipped
    // as a step back.
    QByteArray wrapping = headersOf(recorder_flags, 1) + recordBytes(record_video, 1, 0xFFFFFF00u, "KEYF")
                        + recordBytes(record_audio, 0, 0x10, "new");
    QTest::newRow("records across the wrap") << wrapping << true << Stamps{0xFFFFFF00u, 0x10};
}

void tst_tape_format::readerHandlesDamagedFiles()
{
    using Stamps = QList<std::uint32_t>;
    QFETCH(QByteArray, bytes);
    QFETCH(bool, opens);
    QFETCH(Stamps, timestamps);
    ReadResult result = readAll(bytes);
    QCOMPARE(result.opened, opens);
    // This holds for tapes that do not open as well: their rows expect an empty list, which is
    // what readAll returns.
    QCOMPARE(result.timestamps, timestamps);
}

// A seek lands on the first key frame at or after the target. With key frames at 0, 300 and 700
// ms, a target of 300 stays at 300 while 301 moves on to 700.
void tst_tape_format::seekFindsTheKeyFrameAfterTheTarget_data()
{
    QTest::addColumn<int>("targetMs");
    QTest::addColumn<bool>("found");
    QTest::addColumn<quint32>("keyOffsetMs");
    QTest::newRow("before the start") << -500 << true << 0u;
    QTest::newRow("at the start") << 0 << true << 0u;
    QTest::newRow("just after a key frame") << 1 << true << 300u;
    QTest::newRow("on a key frame across the wrap") << 300 << true << 300u;
    QTest::newRow("between key frames") << 301 << true << 700u;
    // The offset in this row only fills the column; verifySeek does not compare it when nothing is
    // found.
    QTest::newRow("after the last key frame") << 701 << false << 0u;
}

void tst_tape_format::seekFindsTheKeyFrameAfterTheTarget()
{
    QFETCH(int, targetMs);
    QFETCH(bool, found);
    QFETCH(quint32, keyOffsetMs);
    QTemporaryDir dir;
    QString path = dir.filePath("seek.vqmr");
    QVERIFY(writeFile(path, seekFile()));
    tape_reader reader;
    QVERIFY(reader.open(QFile::encodeName(path).constData()));
    verifySeek(reader, targetMs, found, keyOffsetMs);
    // A reader that narrows the file down before a walk of a few bytes lands alike.
    tape_reader narrowing;
    // The whole file is 108 bytes and its records take 10 or 11 each, so 16 bytes cannot hold two
    // of them and even this small file is larger than the walk.
    narrowing.set_walk_bytes(16);
    QVERIFY(narrowing.open(QFile::encodeName(path).constData()));
    verifySeek(narrowing, targetMs, found, keyOffsetMs);
    // Once the key frames are indexed, a seek on the same reader finds the same one,
    // after seeks to every other place and after reading on.
    for (int other : {-500, 800, 301, 1, 701}) {
        std::uint32_t ignored = 0;
        record_header header;
        if (reader.seek_to_key_frame(other, ignored))
            reader.next_header(header);
    }
    // Of the seeks above, those to 800 and 701 ms find nothing. The last one is such a miss, so
    // this also shows that the reader can still seek after a failure.
    verifySeek(reader, targetMs, found, keyOffsetMs);
}

// Far past the index a seek narrows the file down by the times of records it finds
// in the middle; it must land on the key frame, and go on with the records, that a walk
// from the start finds, in spite of header bytes inside payloads and a damaged time.
void tst_tape_format::seekInALongFileLandsWhereAWalkDoes()
{
    const std::uint32_t first = 0xFFF00000u; // the clock wraps at about 1048 s
    QTemporaryDir dir;
    const QString path = dir.filePath("long.vqmr");
    QVERIFY(writeFile(path, longFile(first)));
    const QList<WalkedRecord> walked = walkAll(path);
    // 600000 ms hold 30000 sounds, one per 20 ms, and 6000 pictures, one per 100 ms. The one taken
    // off is the sound with the damaged time, which the reader skips.
    QCOMPARE(walked.size(), 30000 + 6000 - 1);
    // The targets lie on and beside key frames, around the damaged record at 300000 ms and past
    // the last key frame at 598000 ms, where nothing is found. The -1 lies before the start and
    // should give the key frame at 0.
    for (int target : {0, 1, 1999, 2000, 2001, 299990, 300000, 300001, 423456, 597999, 598000, 598001, 599999, -1}) {
        int expected = 0;
        // Passes over sounds, ordinary pictures and key frames before the target. A target of -1
        // becomes one tick before the first record, so wrap order handles it without a special
        // case.
        while (expected < walked.size()
               && (walked[expected].sub != 1 || ts_before(walked[expected].timestamp, first + std::uint32_t(target))))
            ++expected;
        // A new reader for each target, so that nothing learned in an earlier seek helps this one.
        tape_reader reader;
        QVERIFY(reader.open(QFile::encodeName(path).constData()));
        std::uint32_t keyOffset = 0;
        const bool found = reader.seek_to_key_frame(target, keyOffset);
        QCOMPARE(found, expected < walked.size());
        if (!found)
            continue;
        QCOMPARE(keyOffset, walked[expected].timestamp - first);
        record_header header;
        // Starts with the key frame itself and goes on for up to five records, since a seek that
        // left the reader at a wrong byte could report the right offset and still fail to read on.
        for (int i = expected; i < std::min(expected + 5, int(walked.size())); ++i) {
            QVERIFY(reader.next_header(header) && reader.skip_payload(header));
            QCOMPARE(header.timestamp, walked[i].timestamp);
        }
    }
}

KUVO_TEST_GUILESS_MAIN(tst_tape_format)
#include "tst_tape_format.moc"
