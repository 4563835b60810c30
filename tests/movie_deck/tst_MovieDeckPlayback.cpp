/*
 * Plays short clips made by MediaClips through a movie_deck and checks what a RecordingPlayback
 * noted of its callbacks: progress, pictures, sound blocks and levels. The clips are made once,
 * before the first test, and each test looks them up by name. A test starts the player, waits on
 * the recorder, and then judges a snapshot. The last test turns this round and expects that
 * nothing at all is recorded.
 */
#include "MediaClips.h"
#include "RecordingPlayback.h"
#include "movie_deck.h"

#include "TestMain.h"

#include <QFile>

#include <memory>

namespace {

using record = RecordingPlayback::record;

// How long a player that must stay silent is watched, in ms.
constexpr int kSilenceWatchMs = 400;

} // namespace

class TestMovieDeckPlayback : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other tests and runs none of them if a check in it fails,
    // so a clip that could not be made isn't mistaken for a player fault.
    void initTestCase();
    void playsToEnd_data();
    void playsToEnd();
    void reportsSoundLevels();
    void unplayableInputStaysSilent_data();
    void unplayableInputStaysSilent();

private:
    MediaClips m_clips;
};

void TestMovieDeckPlayback::initTestCase()
{
    QVERIFY(!m_clips.movie("av.mp4", "160x120", 2, true).isEmpty());
    QVERIFY(!m_clips.make("tone.mp3", MediaClips::tone(44100, 2) + QStringList{"-c:a", "libmp3lame"}).isEmpty());
    QVERIFY(!m_clips.movie("video.mp4", "160x120", 2, false).isEmpty());
    // Timestamps start at 3 s.
    QVERIFY(!m_clips.movie("offset.mkv", "160x120", 2, true, {"-output_ts_offset", "3"}).isEmpty());
    QVERIFY(!m_clips.movie("offset-video.mkv", "160x120", 2, false, {"-output_ts_offset", "3"}).isEmpty());
    // About 7 kB of plain text under a movie's name, so the file exists and opens but holds
    // nothing to decode. The QFile closes as it leaves scope, which puts the text on disk before a
    // test reads it.
    QFile notMedia(m_clips.path("notes.mp4"));
    QVERIFY(notMedia.open(QIODevice::WriteOnly));
    notMedia.write(QByteArray("this is a shopping list, not a film\n").repeated(200));
}

void TestMovieDeckPlayback::playsToEnd_data()
{
    QTest::addColumn<QString>("clip");
    QTest::addColumn<bool>("hasPictures");
    QTest::addColumn<bool>("hasSound");
    QTest::addColumn<QVector<unsigned>>("seconds"); // the progress reported, in order
    QTest::newRow("audio and video") << "av.mp4" << true << true << QVector<unsigned>{1, 2};
    QTest::newRow("mp3") << "tone.mp3" << false << true << QVector<unsigned>{1, 2};
    QTest::newRow("video only") << "video.mp4" << true << false << QVector<unsigned>{1, 2};
    // The pictures' seconds count from their stream's start...
    QTest::newRow("start offset, video only") << "offset-video.mkv" << true << false << QVector<unsigned>{1, 2};
    // ...the sound's from the timestamps' zero: 3 and 4 lie beyond the length, only the
    // end is reported.
    QTest::newRow("start offset") << "offset.mkv" << true << true << QVector<unsigned>{2};
}

void TestMovieDeckPlayback::playsToEnd()
{
    QFETCH(QString, clip);
    QFETCH(bool, hasPictures);
    QFETCH(bool, hasSound);
    QFETCH(QVector<unsigned>, seconds);
    const unsigned total = 2;
    RecordingPlayback recorder;
    auto player = recorder.makePlayer(m_clips.path(clip));
    QVERIFY(player);
    const auto started = RecordingPlayback::clock::now();
    // The second start() must change nothing; a clip begun anew would add seconds to the progress
    // compared below.
    player->start();
    player->start();
    QVERIFY(recorder.waitForEnd(int(total) * 1000 + RecordingPlayback::kEndSlackMs));
    // For the 2 s clips the time must exceed 1700 ms, which a player running as fast as it decodes
    // would miss. The wait above sets the upper bound.
    const auto playedMs = std::chrono::duration_cast<std::chrono::milliseconds>(
        RecordingPlayback::clock::now() - started).count();
    player->stop();

    // Played at its own pace, each new second within the length reported once, then
    // (total, total).
    QVERIFY2(playedMs > int(total) * 1000 - 300, qPrintable(QString::number(playedMs)));
    const record r = recorder.snapshot();
    QVector<unsigned> reported;
    for (const RecordingPlayback::progress &progress : r.progresses) {
        reported << progress.current;
        QCOMPARE(progress.total, total);
    }
    QCOMPARE(reported, seconds);
    QCOMPARE(r.frames.empty(), !hasPictures);
    if (hasPictures) {
        // At 25 pictures a second the clip holds about 50; asking for half leaves room for late
        // ones that are dropped.
        QVERIFY2(r.frames.size() >= 25, qPrintable(QString::number(r.frames.size())));
        QCOMPARE(r.frames.front().width, 160);
        QCOMPARE(r.frames.front().height, 120);
    }
    QCOMPARE(r.sounds.empty(), !hasSound);
    QCOMPARE(r.levels.empty(), !hasSound);
}

void TestMovieDeckPlayback::reportsSoundLevels()
{
    // Half a second of silence, then a full-scale square wave.
    const QString clip = m_clips.make(
        "levels.wav", {"-f", "lavfi", "-i", "aevalsrc='if(lt(t,0.5),0,if(lt(mod(n,100),50),1,-1))':s=48000:d=1",
                       "-c:a", "pcm_s16le"});
    QVERIFY(!clip.isEmpty());
    RecordingPlayback recorder;
    QVERIFY(recorder.playWhole(clip, 1000));
    const record r = recorder.snapshot();
    // Guards front() and the dereferenced max_element below, which are both undefined on an empty
    // list.
    QVERIFY(!r.levels.empty());
    // The first level falls within the silent half second (24000 samples), so it is 0; the square
    // wave must reach the top of the 16-bit range.
    QCOMPARE(r.levels.front(), (unsigned short)0);
    QCOMPARE(*std::max_element(r.levels.begin(), r.levels.end()), (unsigned short)65535);
}

void TestMovieDeckPlayback::unplayableInputStaysSilent_data()
{
    QTest::addColumn<QString>("clip");
    QTest::newRow("missing file") << "missing.mp4";
    QTest::newRow("not media") << "notes.mp4";
}

void TestMovieDeckPlayback::unplayableInputStaysSilent()
{
    QFETCH(QString, clip);
    RecordingPlayback recorder;
    auto player = recorder.makePlayer(m_clips.path(clip));
    // A player is handed out even for a missing file; bad input shows only in that no callback
    // comes.
    QVERIFY(player);
    player->start();
    player->seek(50);
    player->pause(true);
    const auto anything = [](const record &r) {
        return !r.progresses.empty() || !r.frames.empty() || !r.sounds.empty() || !r.levels.empty();
    };
    // waitFor has to run into its timeout here, so a passing row takes the full 400 ms.
    QVERIFY(!recorder.waitFor(anything, kSilenceWatchMs));
    player->stop();
    // Destroyed before the last look at the recorder, so that a callback made while stopping or
    // tearing down is caught too.
    player.reset();
    QVERIFY(!anything(recorder.snapshot()));
}

KUVO_TEST_GUILESS_MAIN(TestMovieDeckPlayback)
#include "tst_MovieDeckPlayback.moc"
