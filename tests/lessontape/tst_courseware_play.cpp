#include "courseware.h"

#include "ManualSpeaker.h"
#include "RecordedLesson.h"
#include "tape_format.h"
#include "record_trace.h"
#include "tape_reader.h"
#include "vz8sound_sink.h"

#include "TestMain.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

using namespace courseware;

namespace {

using Progress = QPair<unsigned, unsigned>;

// The caller's side of a replay: keeps the grey of every picture's centre and every
// progress report. Called on the player's threads.
class PlayLog : public video_play
{
public:
    PlayLog() { m_clock.start(); }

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
        m_arrivals.append(m_clock.elapsed());
    }

    // When each picture arrived, in ms since the log was made.
    QList<qint64> arrivals()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_arrivals;
    }
    static qint64 now(PlayLog &log) { return log.m_clock.elapsed(); }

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
    QElapsedTimer m_clock;
    QList<qint64> m_arrivals;
    QList<int> m_greys;
    QList<Progress> m_progress;
};

// A sound output that takes its time over every pause, and notes when it is taken down
// while a pause is still inside it.
class SlowPauseSink : public vz8sound_sink
{
public:
    static std::atomic<int> pausing;
    static std::atomic<bool> endedWhilePausing;

    ~SlowPauseSink() override { stop(); }
    bool start(int, int, int, vz8sound_pull) override { return true; }
    void pause(bool) override
    {
        ++pausing;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        --pausing;
    }
    void stop() override
    {
        if (pausing > 0)
            endedWhilePausing = true;
    }
    static std::unique_ptr<vz8sound_sink> make() { return std::make_unique<SlowPauseSink>(); }
};
std::atomic<int> SlowPauseSink::pausing{0};
std::atomic<bool> SlowPauseSink::endedWhilePausing{false};

// Pauses the player from inside the next picture once a stopping replay's reader has
// ended, and lets the stop go on only once that pause is inside the sound output.
class PauseWhileStopping : public PlayLog, public record_trace
{
public:
    std::atomic<courseware_play *> player{nullptr};
    std::atomic<bool> pauseNow{false};
    std::atomic<bool> paused{false};

    PauseWhileStopping() { record_trace::install(this); }
    ~PauseWhileStopping() override { record_trace::install(nullptr); }

    void video_data(unsigned char *bgr24, int width, int height) override
    {
        PlayLog::video_data(bgr24, width, height);
        courseware_play *playing = player;
        if (playing && pauseNow.exchange(false)) {
            playing->pause(true);
            paused = true;
        }
    }
    void microphone_taken() override {}
    void picture_encoded() override {}
    void replay_reader_ended() override
    {
        pauseNow = true;
        QElapsedTimer waited;
        waited.start();
        while (SlowPauseSink::pausing == 0 && waited.elapsed() < 1000)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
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
    void quickSeeksLandAtTheirTarget();
    void seekStartsAStoppedOrPausedPlayer_data();
    void seekStartsAStoppedOrPausedPlayer();
    void seekIgnoredInShortFiles_data();
    void seekIgnoredInShortFiles();
    void pacesByWallClockLeavingOutPauses();
    void soundGoesToTheDecoderUpToAHundredWaiting();
    void damagedFilePlaysToItsLastWholeRecord_data();
    void damagedFilePlaysToItsLastWholeRecord();
    void stopWaitsForAPauseFromACallback();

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

// A seek right after another, while the reader that the first one started is still
// positioning, must not move the target a second time.
void tst_courseware_play::quickSeeksLandAtTheirTarget()
{
    PlayLog log;
    auto player = openPlayer(m_lessonPath, log);
    QVERIFY(player);
    player->start();
    QTRY_VERIFY(log.progressCount() > 0);
    for (int round = 0; round < 3; ++round) {
        player->seek(50);
        player->seek(50);
        int progressAtSeek = log.progressCount();
        QTRY_VERIFY(log.progressCount() > progressAtSeek);
        QCOMPARE(log.progressFrom(progressAtSeek).first(), Progress(expectedSecondsAfterSeek(m_places, 1000), 4u));
    }
}

void tst_courseware_play::seekStartsAStoppedOrPausedPlayer_data()
{
    QTest::addColumn<bool>("paused");
    QTest::newRow("stopped") << false;
    QTest::newRow("paused") << true;
}

// A seek is a stop and a start: on a stopped player it starts playing at the target,
// and on a paused one the new decoders play, the pause ended.
void tst_courseware_play::seekStartsAStoppedOrPausedPlayer()
{
    QFETCH(bool, paused);
    PlayLog log;
    auto player = openPlayer(m_lessonPath, log);
    QVERIFY(player);
    player->start();
    QTRY_VERIFY(log.frames() > 2);
    if (paused)
        player->pause(true);
    else
        player->stop();
    QTest::qWait(100);
    const int framesAtSeek = log.frames();
    const int progressAtSeek = log.progressCount();
    player->seek(50);
    QTRY_VERIFY(log.progressCount() > progressAtSeek);
    QCOMPARE(log.progressFrom(progressAtSeek).first(), Progress(expectedSecondsAfterSeek(m_places, 1000), 4u));
    QVERIFY(log.greysFrom(framesAtSeek).first() >= RecordedLesson::greyOfStep(9));
    QTRY_VERIFY_WITH_TIMEOUT(log.progressFrom(progressAtSeek).last() == Progress(4, 4), 8000);
}

void tst_courseware_play::seekIgnoredInShortFiles_data()
{
    QTest::addColumn<quint32>("duration");
    QTest::addColumn<bool>("plays");
    QTest::newRow("0 s") << 0u << false;
    QTest::newRow("1 s") << 1u << false;
    QTest::newRow("2 s") << 2u << true;
}

// Only the duration in the header counts, not what the records hold.
void tst_courseware_play::seekIgnoredInShortFiles()
{
    QFETCH(quint32, duration);
    QFETCH(bool, plays);
    QByteArray bytes = m_lesson;
    auto header = encode_file_header(recorder_flags, duration);
    bytes.replace(0, int(header.size()), reinterpret_cast<const char *>(header.data()), int(header.size()));
    const QString path = m_dir.filePath("short.vqmr");
    QVERIFY(writeFile(path, bytes));
    PlayLog log;
    auto player = openPlayer(path, log);
    QVERIFY(player);
    player->seek(50);
    if (plays) {
        QTRY_VERIFY(log.frames() > 0);
        return;
    }
    QTest::qWait(300); // an ignored seek starts nothing: only time shows that
    QCOMPARE(log.frames(), 0);
}

// Pictures follow their timestamps on the wall clock: four seconds of lesson take
// four seconds, and one held for a second takes that second longer, playing on
// after the resume at the same pace instead of catching up at once.
void tst_courseware_play::pacesByWallClockLeavingOutPauses()
{
    constexpr qint64 pauseMs = 1000;
    PlayLog log;
    auto player = openPlayer(m_lessonPath, log);
    QVERIFY(player);
    const qint64 started = PlayLog::now(log);
    player->start();
    QTRY_VERIFY(log.frames() >= 15);
    player->pause(true);
    QTest::qWait(int(pauseMs));
    const qint64 resumed = PlayLog::now(log);
    player->pause(false);
    QTRY_VERIFY_WITH_TIMEOUT(log.frames() == videoRecordsBefore(m_places, m_places.size()), 8000);
    const QList<qint64> arrivals = log.arrivals();
    const qint64 span = m_places[nthVideoRecord(m_places, videoRecordsBefore(m_places, m_places.size()) - 1)]
                            .header.timestamp
                      - m_places.first().header.timestamp;
    const qint64 played = arrivals.last() - started;
    QVERIFY2(played >= span + pauseMs - 300, qPrintable(QString::number(played)));
    int soonAfterResume = 0;
    for (qint64 at : arrivals)
        soonAfterResume += at > resumed && at < resumed + 300 ? 1 : 0;
    // Three pictures are due in 300 ms, and a held one and the few queued may come at once.
    QVERIFY2(soonAfterResume <= 8, qPrintable(QString::number(soonAfterResume)));
}

// Sound is not paced by the replay: records go to the sound decoder as the reader
// meets them, up to 100 waiting there; beyond that they are dropped. Nothing plays
// here until the test pulls, so 100 packets of tone wait, and the rest is lost.
void tst_courseware_play::soundGoesToTheDecoderUpToAHundredWaiting()
{
    // The lesson cut after its last picture: once that picture is shown the reader has
    // handed over every sound record (it reads ahead of the pictures shown), and none
    // reaches the decoder while the device below takes sound out of it.
    const int lastPicture = nthVideoRecord(m_places, videoRecordsBefore(m_places, m_places.size()) - 1);
    const RecordPlace &last = m_places[lastPicture];
    const QString path = m_dir.filePath("ends-with-a-picture.vqmr");
    QVERIFY(writeFile(path, m_lesson.left(last.offset + 9 + int(last.header.length))));
    ManualSpeaker speaker;
    PlayLog log;
    auto player = openPlayer(path, log);
    QVERIFY(player);
    player->start();
    QTRY_COMPARE_WITH_TIMEOUT(log.frames(), videoRecordsBefore(m_places, lastPicture + 1), 8000);
    QVERIFY(speaker.isOpen());
    int soundRecords = 0;
    for (int i = 0; i < lastPicture; ++i)
        soundRecords += m_places[i].header.type == record_audio ? 1 : 0;
    QVERIFY(soundRecords > 150);
    constexpr unsigned blockMs = 20;
    int loudBlocks = 0;
    for (int block = 0; block < 200; ++block) {
        std::vector<short> samples = speaker.pull(blockMs);
        short peak = 0;
        for (short sample : samples)
            peak = std::max<short>(peak, short(std::abs(sample)));
        loudBlocks += peak > 2000 ? 1 : 0;
    }
    QVERIFY2(loudBlocks >= 97 && loudBlocks <= 101, qPrintable(QString::number(loudBlocks)));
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

// A callback may pause the player while the caller stops it: the sound decoder that the
// pause is using is not taken down under it.
void tst_courseware_play::stopWaitsForAPauseFromACallback()
{
    vz8sounddec_set_sink_factory(&SlowPauseSink::make);
    SlowPauseSink::endedWhilePausing = false;
    PauseWhileStopping log;
    auto player = openPlayer(m_lessonPath, log);
    QVERIFY(player);
    log.player = player.get();
    player->start();
    QTRY_VERIFY(log.frames() >= 2);
    player->stop();
    log.player = nullptr;
    player.reset();
    vz8sounddec_set_sink_factory(nullptr);
    QVERIFY(log.paused);
    QVERIFY(!SlowPauseSink::endedWhilePausing);
}

KUVO_TEST_GUILESS_MAIN(tst_courseware_play)
#include "tst_courseware_play.moc"
