#include "MediaClips.h"
#include "RecordingPlayback.h"
#include "movie_deck.h"

#include "TestMain.h"

#include <atomic>

namespace {

using record = RecordingPlayback::record;

// How long a player is watched for callbacks that should not come, in ms.
constexpr int kStillWatchMs = 400;

size_t callbackCount(const record &r)
{
    return r.progresses.size() + r.frames.size() + r.levels.size() + r.sounds.size();
}

// Stops or deletes its own player from inside one of its callbacks: a picture (player
// thread) or a block of sound (audio device thread), once.
class HangingUpPlayback : public RecordingPlayback
{
public:
    enum class action { stop, destroy };

    HangingUpPlayback(action what, bool fromSound) : m_what(what), m_fromSound(fromSound) {}

    movie_deck *player = nullptr;
    std::atomic<bool> hungUp{false};

    void video_data(unsigned char *rgb24, int width, int height) override
    {
        RecordingPlayback::video_data(rgb24, width, height);
        if (!m_fromSound)
            hangUp();
    }
    void voice_data(const unsigned char *pcm, int samples, int channels, int rate) override
    {
        RecordingPlayback::voice_data(pcm, samples, channels, rate);
        if (m_fromSound)
            hangUp();
    }

private:
    void hangUp()
    {
        if (snapshot().frames.size() < 3 || hungUp.exchange(true))
            return;
        if (m_what == action::stop)
            player->stop();
        else
            delete player;
    }

    const action m_what;
    const bool m_fromSound;
};

} // namespace

Q_DECLARE_METATYPE(HangingUpPlayback::action)

class TestMovieDeckControl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pausesAndResumes();
    void stopsDuringPlaybackAndStartsOver();
    void replaysAfterTheEnd();
    void hangsUpFromItsOwnCallback_data();
    void hangsUpFromItsOwnCallback();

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

void TestMovieDeckControl::hangsUpFromItsOwnCallback_data()
{
    QTest::addColumn<HangingUpPlayback::action>("what");
    QTest::addColumn<bool>("fromSound");
    QTest::newRow("stop from a picture") << HangingUpPlayback::action::stop << false;
    QTest::newRow("stop from sound") << HangingUpPlayback::action::stop << true;
    QTest::newRow("delete from a picture") << HangingUpPlayback::action::destroy << false;
    QTest::newRow("delete from sound") << HangingUpPlayback::action::destroy << true;
}

// The call cannot wait for the thread it runs on: it takes effect once the callback
// has returned, and no callback follows.
void TestMovieDeckControl::hangsUpFromItsOwnCallback()
{
    QFETCH(HangingUpPlayback::action, what);
    QFETCH(bool, fromSound);
    HangingUpPlayback recorder(what, fromSound);
    recorder.player = movie_deck::create(m_clips.path("av.mp4").toUtf8().constData(), &recorder, 0);
    QVERIFY(recorder.player);
    recorder.player->start();
    QTRY_VERIFY_WITH_TIMEOUT(recorder.hungUp, RecordingPlayback::kEndSlackMs);
    QTest::qWait(50); // a callback already under way on another thread may finish
    const size_t atHangUp = callbackCount(recorder.snapshot());
    QVERIFY(!recorder.waitFor([&](const record &r) { return callbackCount(r) > atHangUp; }, kStillWatchMs));
    if (what == HangingUpPlayback::action::destroy)
        return;
    // Stopped, not broken: the caller's stop joins the thread and a start plays again.
    std::unique_ptr<movie_deck> player(recorder.player);
    player->stop();
    recorder.clear();
    player->start();
    QVERIFY(recorder.waitForMoreFrames(3, RecordingPlayback::kEndSlackMs));
}

KUVO_TEST_GUILESS_MAIN(TestMovieDeckControl)
#include "tst_MovieDeckControl.moc"
