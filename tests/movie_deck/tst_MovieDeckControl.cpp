#include "MediaClips.h"
#include "RecordingPlayback.h"
#include "movie_deck.h"

#include "TestMain.h"

namespace {

using record = RecordingPlayback::record;

// How long a player is watched for callbacks that should not come, in ms.
constexpr int kStillWatchMs = 400;

size_t callbackCount(const record &r)
{
    return r.progresses.size() + r.frames.size() + r.levels.size() + r.sounds.size();
}

} // namespace

class TestMovieDeckControl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pausesAndResumes();
    void stopsDuringPlaybackAndStartsOver();
    void replaysAfterTheEnd();

private:
    MediaClips m_clips;
};

void TestMovieDeckControl::initTestCase()
{
    QVERIFY(!m_clips.movie("av.mp4", "160x120", 2, true).isEmpty());
    QVERIFY(!m_clips.movie("short.mp4", "64x48", 1, false).isEmpty());
}

void TestMovieDeckControl::pausesAndResumes()
{
    RecordingPlayback recorder;
    auto player = recorder.makePlayer(m_clips.path("av.mp4"));
    QVERIFY(player);
    const auto started = RecordingPlayback::clock::now();
    player->start();
    QVERIFY(recorder.waitForMoreFrames(3, RecordingPlayback::kEndSlackMs));
    player->pause(true);
    player->pause(true); // the same state again: no second toggle, so it stays paused
    QTest::qWait(100);
    const record paused = recorder.snapshot();
    QVERIFY(!recorder.waitFor(
        [&](const record &r) { return r.frames.size() > paused.frames.size() || r.sounds.size() > paused.sounds.size(); },
        kStillWatchMs));

    player->pause(false);
    QVERIFY(recorder.waitForEnd(2000 + RecordingPlayback::kEndSlackMs));
    const auto playedMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(RecordingPlayback::clock::now() - started).count();
    // The paused time does not count as played: the clip ends that much later.
    QVERIFY2(playedMs > 2000 + kStillWatchMs - 100, qPrintable(QString::number(playedMs)));
    const record r = recorder.snapshot();
    QCOMPARE(r.progresses.size(), size_t(2));
    QCOMPARE(r.progresses[0].current, 1u);
    QCOMPARE(r.progresses[1].current, 2u);
}

void TestMovieDeckControl::stopsDuringPlaybackAndStartsOver()
{
    RecordingPlayback recorder;
    auto player = recorder.makePlayer(m_clips.path("av.mp4"));
    QVERIFY(player);
    player->start();
    player->pause(false); // never paused: nothing to resume, playback goes on
    QVERIFY(recorder.waitForMoreFrames(5, RecordingPlayback::kEndSlackMs));
    player->stop();
    const size_t atStop = callbackCount(recorder.snapshot());
    QVERIFY(!recorder.waitFor([&](const record &r) { return callbackCount(r) > atStop; }, kStillWatchMs));

    // A new start plays from the beginning again.
    recorder.clear();
    player->start();
    QVERIFY(recorder.waitFor([](const record &r) { return !r.progresses.empty(); }, RecordingPlayback::kEndSlackMs));
    QCOMPARE(recorder.snapshot().progresses.front().current, 1u);
    player.reset(); // the destructor stops a playing player
    const size_t atDelete = callbackCount(recorder.snapshot());
    QVERIFY(!recorder.waitFor([&](const record &r) { return callbackCount(r) > atDelete; }, kStillWatchMs));
}

void TestMovieDeckControl::replaysAfterTheEnd()
{
    RecordingPlayback recorder;
    auto player = recorder.makePlayer(m_clips.path("short.mp4"));
    QVERIFY(player);
    player->start();
    QVERIFY(recorder.waitForEnd(1000 + RecordingPlayback::kEndSlackMs));
    // The player thread has ended by itself; stop and start play the clip once more.
    player->stop();
    recorder.clear();
    player->start();
    QVERIFY(recorder.waitForEnd(1000 + RecordingPlayback::kEndSlackMs));
    QVERIFY(recorder.snapshot().frames.size() >= 12);
}

KUVO_TEST_GUILESS_MAIN(TestMovieDeckControl)
#include "tst_MovieDeckControl.moc"
