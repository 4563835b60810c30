#include "clouddisk/MediaPlayer.h"

#include "MediaClips.h"
#include "TestMain.h"

#include <QSignalSpy>

// The wrapper over a real player. A player for a path that does not exist runs and never
// reports, so the tests can play the player's thread themselves by calling the callbacks.
class tst_MediaPlayer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void progressIsFiltered_data();
    void progressIsFiltered();
    void endDeletesPlayerThenReports();
    void stopBeforeTheQueuedEndDropsIt();
    void stopFromTheLastProgressReport();
    void twoPausesChangeStateOnce();
    void stopWithoutPlayerDoesNothing();
    void seekWhilePausedStaysPaused();
    void oddWidthFrameIsNotSkewed();
    void frameWhileOneIsInFlightIsDropped();
    void voiceDataIsACopy();
    void clipPlaysToItsEndAgainAndAgain();

private:
    static QString silentPath() { return QStringLiteral("/nonexistent/clip.mp4"); }
    MediaClips m_clips;
    QString m_clip;
};

void tst_MediaPlayer::initTestCase()
{
    // 853 pixels wide, as a 16:9 picture of 480 lines is: odd, so 4:4:4 chroma.
    m_clip = m_clips.make("clip.mp4", MediaClips::pictures("853x480", 1.2) + MediaClips::tone(48000, 1.2)
                                          + QStringList{"-c:a", "aac", "-c:v", "libx264", "-preset", "ultrafast",
                                                        "-pix_fmt", "yuv444p"});
    QVERIFY(!m_clip.isEmpty());
}

void tst_MediaPlayer::progressIsFiltered_data()
{
    QTest::addColumn<uint>("current");
    QTest::addColumn<uint>("total");
    QTest::addColumn<bool>("isReported");
    QTest::newRow("no length") << 0u << 0u << false;
    QTest::newRow("some seconds of no length") << 5u << 0u << false;
    QTest::newRow("beyond the length") << 6u << 5u << false;
    QTest::newRow("within the length") << 3u << 5u << true;
}

void tst_MediaPlayer::progressIsFiltered()
{
    QFETCH(uint, current);
    QFETCH(uint, total);
    QFETCH(bool, isReported);
    MediaPlayer player(silentPath(), QSize(64, 36));
    player.start();
    QSignalSpy progress(&player, &MediaPlayer::signal_progress);
    player.play_progress(current, total);
    QCoreApplication::processEvents();
    QCOMPARE(progress.count(), isReported ? 1 : 0);
    if (isReported)
        QCOMPARE(progress.first(), QVariantList({int(current), int(total)}));
}

void tst_MediaPlayer::endDeletesPlayerThenReports()
{
    MediaPlayer player(silentPath(), QSize(64, 36));
    player.start();
    QStringList order;
    connect(&player, &MediaPlayer::signal_progress, [&] { order << "progress"; });
    connect(&player, &MediaPlayer::signal_play_state_changed, [&] { order << QString("state %1").arg(player.state()); });
    connect(&player, &MediaPlayer::signal_play_finished, [&] { order << "finished"; });
    player.play_progress(7, 7);
    QTRY_COMPARE(order, QStringList({"progress", "state 0", "finished"}));
    // A new start makes a new player from the beginning.
    player.start();
    QCOMPARE(player.state(), int(MediaPlayer::Playing));
}

void tst_MediaPlayer::stopBeforeTheQueuedEndDropsIt()
{
    MediaPlayer player(silentPath(), QSize(64, 36));
    player.start();
    QSignalSpy finished(&player, &MediaPlayer::signal_play_finished);
    QSignalSpy progress(&player, &MediaPlayer::signal_progress);
    player.play_progress(7, 7);   // the end, as the player thread reports it
    player.stop();                // before the GUI thread saw it
    QTest::qWait(50);
    QCOMPARE(progress.count(), 0);
    QCOMPARE(finished.count(), 0);
    QCOMPARE(player.state(), int(MediaPlayer::Stopped));
}

void tst_MediaPlayer::stopFromTheLastProgressReport()
{
    MediaPlayer player(silentPath(), QSize(64, 36));
    player.start();
    QSignalSpy finished(&player, &MediaPlayer::signal_play_finished);
    connect(&player, &MediaPlayer::signal_progress, &player, [&](int current, int total) {
        if (current == total)
            player.stop();
    });
    player.play_progress(4, 4);
    QTest::qWait(50);
    QCOMPARE(finished.count(), 0);
    QCOMPARE(player.state(), int(MediaPlayer::Stopped));
}

void tst_MediaPlayer::twoPausesChangeStateOnce()
{
    MediaPlayer player(silentPath(), QSize(64, 36));
    player.start();
    QSignalSpy changed(&player, &MediaPlayer::signal_play_state_changed);
    player.pause();
    player.pause();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(player.state(), int(MediaPlayer::Paused));
    player.resume();
    QCOMPARE(player.state(), int(MediaPlayer::Playing));
}

void tst_MediaPlayer::stopWithoutPlayerDoesNothing()
{
    MediaPlayer player(silentPath(), QSize(64, 36));
    QSignalSpy changed(&player, &MediaPlayer::signal_play_state_changed);
    player.stop();
    player.pause();
    QCOMPARE(changed.count(), 0);
    QCOMPARE(player.state(), int(MediaPlayer::Stopped));
}

// The player shows the picture at the new place and stays paused: so does the state,
// and the next press of the button plays.
void tst_MediaPlayer::seekWhilePausedStaysPaused()
{
    MediaPlayer player(silentPath(), QSize(64, 36));
    player.start();
    player.pause();
    QSignalSpy changed(&player, &MediaPlayer::signal_play_state_changed);
    player.seek(40);
    QCOMPARE(player.state(), int(MediaPlayer::Paused));
    QCOMPARE(changed.count(), 0);
    player.resume();
    player.seek(60);
    QCOMPARE(player.state(), int(MediaPlayer::Playing));
}

void tst_MediaPlayer::oddWidthFrameIsNotSkewed()
{
    // 853 * 3 bytes a row is no multiple of 4: an image that assumed aligned rows would
    // shift every row a little further and the pattern below would not come back.
    const int width = 853;
    const int height = 480;
    QByteArray rgb(width * height * 3, '\0');
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uchar *pixel = reinterpret_cast<uchar *>(rgb.data()) + (y * width + x) * 3;
            pixel[0] = uchar(x);
            pixel[1] = uchar(y);
            pixel[2] = uchar(x ^ y);
        }
    MediaPlayer player(silentPath(), QSize(width, height));
    player.start();
    QSignalSpy frames(&player, &MediaPlayer::signal_frame_received);
    player.video_data(reinterpret_cast<uchar *>(rgb.data()), width, height);
    QVERIFY(frames.wait(2000));
    const QImage image = frames.first().first().value<QImage>();
    QCOMPARE(image.size(), QSize(width, height));
    for (const QPoint at : {QPoint(0, 0), QPoint(852, 0), QPoint(1, 1), QPoint(400, 240), QPoint(852, 479)})
        QCOMPARE(image.pixel(at), qRgb(at.x() & 0xff, at.y() & 0xff, (at.x() ^ at.y()) & 0xff));
}

void tst_MediaPlayer::frameWhileOneIsInFlightIsDropped()
{
    MediaPlayer player(silentPath(), QSize(32, 32));
    player.start();
    QSignalSpy frames(&player, &MediaPlayer::signal_frame_received);
    QByteArray rgb(16 * 16 * 3, '\x40');
    // Two frames from the player thread before the worker ran: the second is dropped
    // rather than waited for.
    player.video_data(reinterpret_cast<uchar *>(rgb.data()), 16, 16);
    player.video_data(reinterpret_cast<uchar *>(rgb.data()), 16, 16);
    QVERIFY(frames.wait(2000));
    QTest::qWait(50);
    QCOMPARE(frames.count(), 1);
    QCOMPARE(frames.first().first().value<QImage>().size(), QSize(32, 32));
    // Once the worker is done, the next frame goes through.
    player.video_data(reinterpret_cast<uchar *>(rgb.data()), 16, 16);
    QVERIFY(frames.wait(2000));
}

void tst_MediaPlayer::voiceDataIsACopy()
{
    MediaPlayer player(silentPath(), QSize(32, 32));
    QSignalSpy voice(&player, &MediaPlayer::signal_voice_data);
    QByteArray pcm(4 * 2 * 2, '\x11');
    player.voice_data(reinterpret_cast<const uchar *>(pcm.constData()), 4, 2, 48000);
    pcm.fill('\x22');
    QCOMPARE(voice.count(), 1);
    QCOMPARE(voice.first().at(0).toByteArray(), QByteArray(16, '\x11'));
    QCOMPARE(voice.first().mid(1), QVariantList({4, 2, 48000}));
}

void tst_MediaPlayer::clipPlaysToItsEndAgainAndAgain()
{
    // The player reports its end from its own thread; the wrapper deletes it in this one.
    // Rounds that end by themselves and rounds stopped right at the end report once each.
    MediaPlayer player(m_clip, QSize(853, 480));
    QSignalSpy finished(&player, &MediaPlayer::signal_play_finished);
    QSignalSpy frames(&player, &MediaPlayer::signal_frame_received);
    for (int round = 0; round < 3; ++round) {
        player.start();
        QVERIFY(finished.wait(15000));
        QCOMPARE(finished.count(), round + 1);
        QCOMPARE(player.state(), int(MediaPlayer::Stopped));
    }
    QVERIFY(!frames.isEmpty());
    QCOMPARE(frames.last().first().value<QImage>().size(), QSize(853, 480));
    // Stopped as the end comes: whichever of the two wins, the round ends once.
    for (int round = 0; round < 3; ++round) {
        const int before = finished.count();
        QSignalSpy progress(&player, &MediaPlayer::signal_progress);
        player.start();
        QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty() && progress.last().at(0).toInt() >= 1, 15000);
        player.stop();
        QTest::qWait(100);
        QVERIFY(finished.count() - before <= 1);
        QCOMPARE(player.state(), int(MediaPlayer::Stopped));
    }
}

KUVO_TEST_GUILESS_MAIN(tst_MediaPlayer)
#include "tst_MediaPlayer.moc"
