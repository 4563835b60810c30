#include "courseware.h"

#include "RecordedLesson.h"
#include "tape_format.h"
#include "tape_reader.h"

#include "TestMain.h"

#include <QTemporaryDir>

#include <memory>
#include <mutex>

using namespace courseware;

namespace {

using Progress = QPair<unsigned, unsigned>;

// The caller's side of a replay: keeps the grey of every picture's centre and every
// progress report. Called on the player's threads.
class PlayLog : public video_play
{
public:
    void play_progress(unsigned current, unsigned total) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_progress.append({current, total});
    }

    void video_data(unsigned char *bgr24, int width, int height) override
    {
        int grey = bgr24[(static_cast<std::size_t>(height / 2) * width + width / 2) * 3 + 1];
        courseware_play::delete_video_data(bgr24);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_greys.append(grey);
    }

    int frames()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_greys.size();
    }
    QList<int> greysFrom(int index)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_greys.mid(index);
    }
    QList<Progress> progressFrom(int index)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_progress.mid(index);
    }
    int progressCount()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_progress.size();
    }

private:
    std::mutex m_mutex;
    QList<int> m_greys;
    QList<Progress> m_progress;
};

struct RecordPlace
{
    int offset = 0;
    record_header header;
};

QList<RecordPlace> recordPlaces(const QByteArray &bytes)
{
    QList<RecordPlace> places;
    int offset = 25;
    while (offset + 9 <= bytes.size()) {
        record_header header = decode_record_header(reinterpret_cast<const std::uint8_t *>(bytes.constData()) + offset);
        places.append({offset, header});
        offset += 9 + static_cast<int>(header.length);
    }
    return places;
}

int videoRecordsBefore(const QList<RecordPlace> &places, int index)
{
    int count = 0;
    for (int i = 0; i < index; ++i)
        count += places[i].header.type != record_audio;
    return count;
}

// The index of the n-th video record.
int nthVideoRecord(const QList<RecordPlace> &places, int n)
{
    for (int i = 0; i < places.size(); ++i)
        if (places[i].header.type != record_audio && n-- == 0)
            return i;
    return -1;
}

// The first 9 + 10 bytes of a file with these flags and the lesson's duration of 1 s.
QByteArray bytesOfHeaderWithFlags(std::uint8_t flags)
{
    auto file = encode_file_header(flags, 1);
    auto video = encode_video_header(RecordedLesson::frameRate, RecordedLesson::width, RecordedLesson::height);
    return QByteArray(reinterpret_cast<const char *>(file.data()), int(file.size()))
         + QByteArray(reinterpret_cast<const char *>(video.data()), int(video.size()));
}

// The first position reported after a seek whose target lies `targetMs` after the
// first record: the key frame there decodes without a report, the video record after
// it reports its distance from the first record, rounded with 450 ms.
unsigned expectedSecondsAfterSeek(const QList<RecordPlace> &places, std::uint32_t targetMs)
{
    const std::uint32_t first = places.first().header.timestamp;
    int key = 0;
    while (places[key].header.sub == 0 || ts_before(places[key].header.timestamp, first + targetMs))
        ++key;
    int next = key + 1;
    while (places[next].header.type == record_audio)
        ++next;
    return (places[next].header.timestamp - first + 450) / 1000;
}

std::unique_ptr<courseware_play> openPlayer(const QString &path, PlayLog &log)
{
    return std::unique_ptr<courseware_play>(courseware_play::create(QFile::encodeName(path).constData(), &log, 0));
}

bool nonDecreasing(const QList<int> &greys)
{
    // A grey survives coding within a few levels; neighbouring steps are 4 apart.
    for (int i = 1; i < greys.size(); ++i)
        if (greys[i] + 3 < greys[i - 1])
            return false;
    return true;
}

} // namespace

class tst_courseware_play : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void createRefuses_data();
    void createRefuses();
    void playsPausesAndSeeks();
    void pauseBeforeStartHoldsEverything();
    void damagedFilePlaysToItsLastWholeRecord_data();
    void damagedFilePlaysToItsLastWholeRecord();

private:
    QTemporaryDir m_dir;
    QString m_lessonPath;
    QByteArray m_lesson;
    QList<RecordPlace> m_places;
};

// One lesson of four seconds, recorded across the clock's wrap.
void tst_courseware_play::initTestCase()
{
    m_lessonPath = m_dir.filePath("lesson.vqmr");
    RecordedLesson lesson;
    QVERIFY(lesson.record(m_lessonPath, 4, 0xFFFFF800u));
    m_lesson = fileBytes(m_lessonPath);
    m_places = recordPlaces(m_lesson);
    QVERIFY(videoRecordsBefore(m_places, m_places.size()) >= 30);
}

void tst_courseware_play::createRefuses_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("24 bytes") << m_lesson.left(24);
    QTest::newRow("flags 0") << m_lesson.left(4) + QByteArray(1, '\0') + m_lesson.mid(5);
    QTest::newRow("flags 2") << m_lesson.left(4) + QByteArray(1, '\2') + m_lesson.mid(5);
    QTest::newRow("wrong magic") << QByteArray("RMQV") + m_lesson.mid(4);
}

void tst_courseware_play::createRefuses()
{
    QFETCH(QByteArray, bytes);
    const QString path = m_dir.filePath("refused.vqmr");
    QVERIFY(writeFile(path, bytes));
    PlayLog log;
    QVERIFY(!openPlayer(path, log));
    QVERIFY(!openPlayer(m_dir.filePath("missing.vqmr"), log));
    QVERIFY(!courseware_play::create(QFile::encodeName(m_lessonPath).constData(), nullptr, 0));
}

void tst_courseware_play::playsPausesAndSeeks()
{
    PlayLog log;
    auto player = openPlayer(m_lessonPath, log);
    QVERIFY(player);
    tape_reader reader;
    QVERIFY(reader.open(QFile::encodeName(m_lessonPath).constData()));
    const unsigned duration = reader.duration();
    QCOMPARE(duration, 4u);

    player->start();
    player->start();
    QTRY_VERIFY(log.progressCount() > 0);
    QCOMPARE(log.progressFrom(0).first(), Progress(1, duration));

    player->pause(true);
    player->pause(true);
    int framesWhenPaused = log.frames();
    QTest::qWait(400); // nothing may arrive while paused: only time shows that
    QVERIFY(log.frames() <= framesWhenPaused + 1);
    player->pause(false);
    QTRY_VERIFY(log.frames() > framesWhenPaused + 1);

    player->seek(50);
    int progressAtSeek = log.progressCount();
    int framesAtSeek = log.frames();
    QTRY_VERIFY(log.progressCount() > progressAtSeek);
    // Playing resumes at the first key frame one second (the target less a second)
    // after the start, and the position counts from the start of the file.
    QCOMPARE(log.progressFrom(progressAtSeek).first(), Progress(expectedSecondsAfterSeek(m_places, 1000), duration));
    QVERIFY(log.greysFrom(framesAtSeek).first() >= RecordedLesson::greyOfStep(9));

    player->seek(0);
    progressAtSeek = log.progressCount();
    framesAtSeek = log.frames();
    QTRY_VERIFY(log.progressCount() > progressAtSeek);
    QCOMPARE(log.progressFrom(progressAtSeek).first(), Progress(1, duration));
    QTRY_VERIFY_WITH_TIMEOUT(log.progressFrom(progressAtSeek).last() == Progress(duration, duration), 8000);
    // The last half second reports no new second: wait for its pictures.
    QTRY_COMPARE(log.frames() - framesAtSeek, videoRecordsBefore(m_places, m_places.size()));
    QList<int> greys = log.greysFrom(framesAtSeek);
    QVERIFY(greys.first() <= RecordedLesson::greyOfStep(3));
    QVERIFY(nonDecreasing(greys));
    player->stop();
    player->stop();
}

void tst_courseware_play::pauseBeforeStartHoldsEverything()
{
    PlayLog log;
    auto player = openPlayer(m_lessonPath, log);
    QVERIFY(player);
    player->seek(101);
    player->seek(-1);
    player->pause(true);
    player->start();
    QTest::qWait(300); // neither the ignored seeks nor the paused start may play
    QCOMPARE(log.frames(), 0);
    player->pause(false);
    QTRY_VERIFY(log.frames() > 0);
}

void tst_courseware_play::damagedFilePlaysToItsLastWholeRecord_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("pictures");
    const int damaged = nthVideoRecord(m_places, 8);
    const RecordPlace &place = m_places[damaged];
    const int wholeBefore = videoRecordsBefore(m_places, damaged);
    QTest::newRow("cut inside a payload") << m_lesson.left(place.offset + 9 + int(place.header.length) / 2)
                                          << wholeBefore;
    QTest::newRow("cut inside a record header") << m_lesson.left(place.offset + 4) << wholeBefore;
    QByteArray lying = m_lesson;
    lying[place.offset + 1] = char(0x7F);
    QTest::newRow("length past the end") << lying << wholeBefore;

    // Video alone, as the first ten video records behind a flags-1 header.
    QByteArray videoAlone = bytesOfHeaderWithFlags(flag_video);
    for (int n = 0; n < 10; ++n) {
        const RecordPlace &video = m_places[nthVideoRecord(m_places, n)];
        videoAlone += m_lesson.mid(video.offset, 9 + int(video.header.length));
    }
    QTest::newRow("video alone") << videoAlone << 10;
}

void tst_courseware_play::damagedFilePlaysToItsLastWholeRecord()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, pictures);
    const QString path = m_dir.filePath("damaged.vqmr");
    QVERIFY(writeFile(path, bytes));
    PlayLog log;
    auto player = openPlayer(path, log);
    QVERIFY(player);
    player->start();
    QTRY_COMPARE_WITH_TIMEOUT(log.frames(), pictures, 5000);
    QVERIFY(nonDecreasing(log.greysFrom(0)));
    player.reset();
}

KUVO_TEST_GUILESS_MAIN(tst_courseware_play)
#include "tst_courseware_play.moc"
