#include "courseware.h"
#include "record_trace.h"

#include "ManualMicrophone.h"
#include "RecordedLesson.h"
#include "tape_format.h"
#include "tape_reader.h"
#include "vz8video_dec.h"

#include "TestMain.h"

#include <QSize>
#include <QTemporaryDir>

#include <atomic>
#include <memory>
#include <vector>

using namespace courseware;

namespace {

struct ReadRecord
{
    record_header header;
    QByteArray payload;
};

QList<ReadRecord> readRecords(const QString &path, tape_reader &reader)
{
    QList<ReadRecord> records;
    if (!reader.open(QFile::encodeName(path).constData()))
        return records;
    record_header header;
    while (reader.next_header(header)) {
        auto payload = reader.read_payload(header);
        if (!payload)
            break;
        records.append({header, QByteArray(reinterpret_cast<const char *>(payload.get()), static_cast<int>(header.length))});
    }
    return records;
}

struct ProgressCount
{
    std::atomic<int> calls{0};
    std::atomic<unsigned> last{0};
};

void countProgress(unsigned seconds, void *user)
{
    auto *count = static_cast<ProgressCount *>(user);
    ++count->calls;
    count->last = seconds;
}

// Counts what the recorder's threads report, so a test waits for the recorder instead of
// guessing how fast this machine opens a microphone or encodes a picture.
class RecordSteps : public record_trace
{
public:
    RecordSteps() { record_trace::install(this); }
    ~RecordSteps() override { record_trace::install(nullptr); }

    void microphone_taken() override { microphoneTaken = true; }
    void picture_encoded() override { ++picturesEncoded; }

    std::atomic<bool> microphoneTaken{false};
    std::atomic<int> picturesEncoded{0};
};

std::unique_ptr<courseware_record> makeRecorder(const QString &path, ProgressCount &count)
{
    return std::unique_ptr<courseware_record>(courseware_record::create(
        QFile::encodeName(path).constData(), RecordedLesson::width, RecordedLesson::height, RecordedLesson::frameRate,
        countProgress, &count));
}

} // namespace

class tst_courseware_record : public QObject
{
    Q_OBJECT
private slots:
    void recordsPicturesAndSoundInCaptureOrder();
    void newPictureSizeStartsAtAKeyFrame_data();
    void newPictureSizeStartsAtAKeyFrame();
    void missingMicrophoneLeavesAnEmptyFile();
    void recordingWithoutPacketsIsHeadersOnly();
    void destroyedAtOnceClosesTheMicrophone();
    void createFails_data();
    void createFails();

private:
    QTemporaryDir m_dir;
};

// The clock starts two seconds before its wrap, so that ordering, progress and the
// duration all have to work across it.
void tst_courseware_record::recordsPicturesAndSoundInCaptureOrder()
{
    const std::uint32_t startTick = 0xFFFFF800u;
    const QString path = m_dir.filePath("lesson.vqmr");
    RecordedLesson lesson;
    QVERIFY(lesson.record(path, 4, startTick));

    QByteArray bytes = fileBytes(path);
    QCOMPARE(bytes.left(5).toHex(), QByteArray("56514d5203"));
    QCOMPARE(bytes.mid(9, 16).toHex(), QByteArray("010a014000f000000fa0" "01020000bb80"));

    tape_reader reader;
    QList<ReadRecord> records = readRecords(path, reader);
    QVERIFY(records.size() > 150);
    QCOMPARE(records.first().header.type, record_video);
    QCOMPARE(records.first().header.sub, std::uint8_t{1});
    int keyFrames = 0;
    QList<std::uint32_t> sounds;
    qint64 bytesRead = 25;
    for (int i = 0; i < records.size(); ++i) {
        const record_header &header = records[i].header;
        bytesRead += 9 + header.length;
        QVERIFY(header.type == record_audio || header.type == record_video);
        keyFrames += header.sub;
        if (header.type == record_audio)
            sounds.append(header.timestamp);
        if (i > 0)
            QVERIFY2(!ts_before(header.timestamp, records[i - 1].header.timestamp), qPrintable(QString::number(i)));
    }
    QCOMPARE(bytesRead, qint64(bytes.size())); // every record read, none cut
    QVERIFY(keyFrames >= 2); // a key frame at least every two seconds
    std::uint32_t span = records.last().header.timestamp - records.first().header.timestamp;
    // Sound that the microphone hands over before the first key frame is encoded is
    // dropped; from then on not one 20 ms packet may be missing.
    QVERIFY(sounds.size() > 150);
    for (int i = 1; i < sounds.size(); ++i)
        QCOMPARE(sounds[i] - sounds[i - 1], 20u);
    QCOMPARE(reader.duration(), tape_duration(records.first().header.timestamp, records.last().header.timestamp));
    // Four seconds of pictures; the sound, stamped as it arrived, ends 300 ms later.
    QVERIFY2(span >= 3500 && span <= 4400, qPrintable(QString::number(span)));

    QVERIFY(!lesson.progress.isEmpty());
    QCOMPARE(lesson.progress.first(), 1u);
    for (int i = 1; i < lesson.progress.size(); ++i)
        QCOMPARE(lesson.progress[i], lesson.progress[i - 1] + 1);
}

static void collectSize(const unsigned char *const[3], const int[3], int width, int height, void *user)
{
    static_cast<QList<QSize> *>(user)->append(QSize(width, height));
}

void tst_courseware_record::newPictureSizeStartsAtAKeyFrame_data()
{
    QTest::addColumn<QSize>("first");
    QTest::addColumn<QSize>("second");
    QTest::addColumn<QSize>("firstEncoded");
    QTest::addColumn<QSize>("secondEncoded");
    QTest::newRow("320x240 then 266x199") << QSize(320, 240) << QSize(266, 199) << QSize(300, 200) << QSize(200, 100);
    QTest::newRow("1366x768 then 1920x1080") << QSize(1366, 768) << QSize(1920, 1080) << QSize(1300, 700)
                                             << QSize(1900, 1000);
    QTest::newRow("1280x720 then 1366x768") << QSize(1280, 720) << QSize(1366, 768) << QSize(1200, 700)
                                            << QSize(1300, 700);
}

// Pictures are encoded at their size rounded down to whole hundreds; a new size makes
// a new encoder, once, whose first frame is a key frame the replay can start from.
// An encoder made again for every picture would make every picture a key frame.
void tst_courseware_record::newPictureSizeStartsAtAKeyFrame()
{
    QFETCH(QSize, first);
    QFETCH(QSize, second);
    QFETCH(QSize, firstEncoded);
    QFETCH(QSize, secondEncoded);
    ManualMicrophone microphone(5000);
    RecordSteps steps;
    const QString path = m_dir.filePath("resized.vqmr");
    ProgressCount count;
    auto recorder = std::unique_ptr<courseware_record>(courseware_record::create(
        QFile::encodeName(path).constData(), first.width(), first.height(), RecordedLesson::frameRate,
        countProgress, &count));
    QVERIFY(recorder);
    // Pictures count only once the writer holds the microphone.
    QTRY_VERIFY(steps.microphoneTaken.load());
    const std::vector<unsigned char> firstPicture = RecordedLesson::greyPicture(100, first.width(), first.height());
    const std::vector<unsigned char> secondPicture = RecordedLesson::greyPicture(100, second.width(), second.height());
    for (int step = 0; step < 16; ++step) {
        const QSize size = step < 8 ? first : second;
        microphone.advanceClock(RecordedLesson::stepMs);
        recorder->put_picture((step < 8 ? firstPicture : secondPicture).data(), size.width(), size.height(), 0);
        if (step >= 3)
            microphone.capture(RecordedLesson::stepMs);
        // One picture at a time: the encoder's queue never fills and the end drops none.
        QTRY_COMPARE_WITH_TIMEOUT(steps.picturesEncoded.load(), step + 1, 30000);
    }
    microphone.capture(3 * RecordedLesson::stepMs);
    recorder.reset();

    tape_reader reader;
    QList<QSize> sizes;
    vz8video_dec *decoder = vz8video_dec::create(collectSize, &sizes, VIDEO_TYPE_H264);
    QVERIFY(decoder);
    int firstSecond = -1;
    int keyFrames = 0;
    for (const ReadRecord &record : readRecords(path, reader)) {
        if (record.header.type != record_video)
            continue;
        keyFrames += record.header.sub;
        decoder->decode(reinterpret_cast<const unsigned char *>(record.payload.constData()), record.header.length);
        if (firstSecond < 0 && !sizes.isEmpty() && sizes.last() == secondEncoded) {
            firstSecond = sizes.size() - 1;
            QCOMPARE(record.header.sub, std::uint8_t{1});
        }
    }
    vz8video_dec::destory(decoder);
    QVERIFY(firstSecond > 0);
    QVERIFY(sizes.size() - firstSecond >= 3);
    for (int i = 0; i < sizes.size(); ++i)
        QCOMPARE(sizes[i], i < firstSecond ? firstEncoded : secondEncoded);
    QCOMPARE(keyFrames, 2); // 1.6 s of pictures: no key frame is due for time
}

void tst_courseware_record::missingMicrophoneLeavesAnEmptyFile()
{
    ManualMicrophone microphone(1000);
    microphone.setOpenable(false);
    const QString path = m_dir.filePath("nomic.vqmr");
    ProgressCount count;
    auto recorder = makeRecorder(path, count);
    QVERIFY(recorder);
    QTRY_COMPARE(count.calls.load(), 1);
    QCOMPARE(count.last.load(), 0xFFFFFFFFu);
    std::vector<unsigned char> picture(RecordedLesson::width * RecordedLesson::height * 4, 128);
    recorder->put_picture(picture.data(), RecordedLesson::width, RecordedLesson::height, 0);
    recorder.reset();
    QCOMPARE(count.calls.load(), 1);
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(QFileInfo(path).size(), 0);
}

void tst_courseware_record::recordingWithoutPacketsIsHeadersOnly()
{
    ManualMicrophone microphone(1000);
    const QString path = m_dir.filePath("silent.vqmr");
    ProgressCount count;
    auto recorder = makeRecorder(path, count);
    QVERIFY(recorder);
    QTRY_VERIFY(microphone.isOpen());
    microphone.advance(300); // sound before any key frame is dropped
    recorder.reset();
    QCOMPARE(fileBytes(path).toHex(), QByteArray("56514d520300000000" "010a014000f000000fa0" "01020000bb80"));
    QCOMPARE(count.calls.load(), 0);
}

// Destroyed while the writer may still be opening the microphone: the microphone must
// end up closed (an open one would call into the freed recorder) and the file finished.
void tst_courseware_record::destroyedAtOnceClosesTheMicrophone()
{
    ManualMicrophone microphone(1000);
    const QString path = m_dir.filePath("brief.vqmr");
    for (int attempt = 0; attempt < 20; ++attempt) {
        ProgressCount count;
        makeRecorder(path, count).reset();
        QVERIFY(!microphone.isOpen());
        QCOMPARE(QFileInfo(path).size(), 25);
    }
}

void tst_courseware_record::createFails_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("width");
    QTest::newRow("folder missing") << QString("/nonexistent-folder/lesson.vqmr") << 320;
    QTest::newRow("picture too narrow to encode") << m_dir.filePath("narrow.vqmr") << 99;
}

void tst_courseware_record::createFails()
{
    QFETCH(QString, path);
    QFETCH(int, width);
    ManualMicrophone microphone(0);
    courseware_record *recorder = courseware_record::create(QFile::encodeName(path).constData(), width, 240, 10,
                                                            countProgress, nullptr);
    QVERIFY(!recorder);
    QVERIFY(!microphone.isOpen());
}

KUVO_TEST_GUILESS_MAIN(tst_courseware_record)
#include "tst_courseware_record.moc"
