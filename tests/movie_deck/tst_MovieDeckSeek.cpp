#include "MediaClips.h"
#include "RecordingPlayback.h"
#include "movie_deck.h"

#include "TestMain.h"

namespace {

using record = RecordingPlayback::record;

// How long a paused player is watched for pictures or sound that should not come, in ms.
constexpr int kStillWatchMs = 300;

bool reached(const record &r, unsigned second)
{
    return !r.progresses.empty() && r.progresses.back().current == second;
}

} // namespace

class TestMovieDeckSeek : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void seeks_data();
    void seeks();
    void dropsSeekBeforeInputIsOpen();
    void soundOnlyStaysPausedThroughASeek();

private:
    MediaClips m_clips;
};

void TestMovieDeckSeek::initTestCase()
{
    // A key frame every 0.4 s: a seek lands on the key frame before its target.
    const QStringList keyFrames{"-g", "10"};
    QVERIFY(!m_clips.movie("av.mp4", "160x120", 3, true, keyFrames).isEmpty());
    QVERIFY(!m_clips.movie("video.mp4", "160x120", 3, false, keyFrames).isEmpty());
    QVERIFY(!m_clips.make("tone.mp3", MediaClips::tone(44100, 3) + QStringList{"-c:a", "libmp3lame"}).isEmpty());
}

void TestMovieDeckSeek::seeks_data()
{
    QTest::addColumn<QString>("clip");
    QTest::addColumn<bool>("whilePaused");
    QTest::addColumn<unsigned>("seekAtSecond"); // 0: as soon as pictures come
    QTest::addColumn<int>("percent");
    QTest::addColumn<unsigned>("landsAtSecond");
    // 3 s clips: 70 % is 2.1 s, 40 % is 1.2 s.
    QTest::newRow("forward while playing") << "av.mp4" << false << 0u << 70 << 2u;
    QTest::newRow("back while playing") << "av.mp4" << false << 2u << 40 << 1u;
    QTest::newRow("forward while paused") << "video.mp4" << true << 0u << 70 << 2u;
    QTest::newRow("back while paused") << "video.mp4" << true << 2u << 40 << 1u;
}

void TestMovieDeckSeek::seeks()
{
    QFETCH(QString, clip);
    QFETCH(bool, whilePaused);
    QFETCH(unsigned, seekAtSecond);
    QFETCH(int, percent);
    QFETCH(unsigned, landsAtSecond);
    RecordingPlayback recorder;
    auto player = recorder.makePlayer(m_clips.path(clip));
    QVERIFY(player);
    player->start();
    QVERIFY(recorder.waitForMoreFrames(2, RecordingPlayback::kEndSlackMs));
    if (seekAtSecond)
        QVERIFY(recorder.waitFor([&](const record &r) { return reached(r, seekAtSecond); }, 4000));
    if (whilePaused) {
        player->pause(true);
        QTest::qWait(50);
    }
    const size_t framesBefore = recorder.snapshot().frames.size();
    player->seek(percent);

    // The new position is reported even where it was reported before.
    QVERIFY(recorder.waitFor([&](const record &r) { return reached(r, landsAtSecond); }, 3000));
    if (whilePaused) {
        // One picture of the new position, then the player stays paused.
        QVERIFY(recorder.waitFor([&](const record &r) { return r.frames.size() > framesBefore; }, 2000));
        QTest::qWait(50);
        const record still = recorder.snapshot();
        QVERIFY(!recorder.waitFor([&](const record &r) { return r.frames.size() > still.frames.size(); },
                                  kStillWatchMs));
        QVERIFY(!still.ended());
        player->pause(false);
    }
    QVERIFY(recorder.waitForEnd(4000));
    const record r = recorder.snapshot();
    QCOMPARE(r.progresses.back().current, 3u);
}

void TestMovieDeckSeek::dropsSeekBeforeInputIsOpen()
{
    RecordingPlayback recorder;
    auto player = recorder.makePlayer(m_clips.path("av.mp4"));
    QVERIFY(player);
    // Taken by the player thread before the input is open: nothing to seek yet.
    player->seek(70);
    player->start();
    QVERIFY(recorder.waitFor([](const record &r) { return !r.progresses.empty(); }, 4000));
    QCOMPARE(recorder.snapshot().progresses.front().current, 1u);
}

// Without pictures there is no frame to step to: the player stays paused at the new
// position and plays nothing until it is resumed.
void TestMovieDeckSeek::soundOnlyStaysPausedThroughASeek()
{
    RecordingPlayback recorder;
    auto player = recorder.makePlayer(m_clips.path("tone.mp3"));
    QVERIFY(player);
    player->start();
    QVERIFY(recorder.waitForMoreSounds(3, RecordingPlayback::kEndSlackMs));
    player->pause(true);
    QTest::qWait(50);
    const record still = recorder.snapshot();
    player->seek(70);
    QVERIFY(!recorder.waitFor([&](const record &r) { return r.sounds.size() > still.sounds.size(); },
                              2 * kStillWatchMs));
    QVERIFY(!recorder.snapshot().ended());
    // Resumed, it plays from the new position.
    player->pause(false);
    QVERIFY(recorder.waitFor([&](const record &r) { return reached(r, 2); }, 3000));
    QVERIFY(recorder.waitForEnd(4000));
}

KUVO_TEST_GUILESS_MAIN(TestMovieDeckSeek)
#include "tst_MovieDeckSeek.moc"
