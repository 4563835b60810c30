/*
 * Shares documents, pictures, audio and video in the classroom window and compares what the fake
 * link recorded with what the widgets show. A test opens a window through the driver, hands a type
 * and a path to slot_cloud_share, then reads the calls, the status label, the time text and the
 * board page. A playing file first empties the video layout, then starts the screen stream, which
 * carries pictures of the board area until the share ends. The clips are made once and used by all
 * tests, while the window, the two global user ids and the settings are reset around each one, so
 * a test must open its own window first.
 */
#include "ClassroomDriver.h"
#include "ClassroomWorld.h"
#include "MediaClips.h"

#include "classroom/DialogClassroom.h"
#include "core/LoginState.h"

#include "ModalCloser.h"
#include "NoticeRecorder.h"
#include "TestMain.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QThread>

namespace {

// The expected call texts below spell these ids out as 1001 for the teacher, 1002 for the student
// and 1003 for the assistant.
constexpr unsigned kTeacher = ClassroomDriver::kTeacher;
constexpr unsigned kStudent = ClassroomDriver::kStudent;
constexpr unsigned kAssistant = ClassroomDriver::kAssistant;
constexpr int kLoadMs = 15000;  // a player's first second on a busy machine

// The share of a picture's pixels that are not (nearly) black.
double litShare(const QImage &picture)
{
    // A null picture has no samples, so the division at the end would be zero by zero.
    if (picture.isNull())
        return 0;
    int lit = 0;
    // Every fourth pixel of every fourth row is enough for a share and keeps the check short on a
    // board-sized picture.
    for (int y = 0; y < picture.height(); y += 4) {
        for (int x = 0; x < picture.width(); x += 4) {
            const QRgb pixel = picture.pixel(x, y);
            // The three channels are summed, so a grey of 20,20,20 still counts as black and
            // 21,20,20 counts as lit.
            if (qRed(pixel) + qGreen(pixel) + qBlue(pixel) > 60)
                ++lit;
        }
    }
    // The divisor is the number of samples taken, rounded up as the loops do: a height of 10 is
    // read at rows 0, 4 and 8, and (10 + 3) / 4 is 3.
    return double(lit) / (((picture.height() + 3) / 4) * ((picture.width() + 3) / 4));
}

} // namespace

// Shared documents, pictures, audio and video of the classroom window: a fake media link,
// the real player on clips made for the test.
class tst_ClassroomSharedMedia : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void documentPagesAreAnnouncedAlsoWithoutClass();
    void resourcesWithoutClassOrPathAreIgnored_data();
    void resourcesWithoutClassOrPathAreIgnored();
    void pictureGoesToTheBoard();
    void fileIsPlayedAsScreenStreamWithItsSound_data();
    void fileIsPlayedAsScreenStreamWithItsSound();
    void pauseHoldsAndSliderReleaseSeeks();
    void endOfFileKeepsStreamAndPlayButtonStartsAgain();
    void unloadableFileFailsAtItsOwnCheckOnly();
    void replacedPlayersReportsAreIgnored();
    void refusedLayoutOrStreamPlaysNothing_data();
    void refusedLayoutOrStreamPlaysNothing();
    void tooLongPathIsRefused();
    void closeEndsStreamAfterLastPicture();
    void ownClassStopAndSceneChangeEndTheShare();
    void losingTheRightEndsTheShare_data();
    void losingTheRightEndsTheShare();

private:
    DialogClassroom *teacherInClass();
    void share(int type, const QString &path);
    // Plays `path` as a video until its first position showed; false when none came.
    bool playUntilFirstPosition(const QString &path);
    // Looks the widget up by object name in the open window. The result is null for an unknown
    // name or another type, and the callers use it unchecked.
    template <typename T = QWidget>
    T *widget(const char *name) const { return m_world.window()->findChild<T *>(name); }
    // Holds the loading or the failure text, and is empty once a position has shown. The tests
    // take that emptiness as the sign that playing has begun.
    QString status() const { return widget<QLabel>("LabelVPStatus")->text(); }
    // Reads as position/length, such as 00:00:09/00:00:12, so the two characters from index 6 are
    // the seconds of the position.
    QString timeText() const { return widget<QLabel>("LabelVPTimeCurrent")->text(); }
    QString boardPage() const { return widget<QStackedWidget>("SWidgetBoard")->currentWidget()->objectName(); }
    // Counts the pictures sent after the first occurrence of `call`, or gives -1 when it was not
    // made.
    int screenCallsAfter(const QString &call) const;

    // Declared before the driver, whose initialiser takes it.
    ClassroomWorld m_world;
    ClassroomDriver m_driver{m_world};
    MediaClips m_clips;
    QString m_movie;   // 12 s, pictures and tone
    QString m_short;   // 2 s
    QString m_tune;    // 3 s of sound alone
    QString m_missing; // a file that is not there
};

void tst_ClassroomSharedMedia::initTestCase()
{
    QString error;
    QVERIFY2(m_world.start(&error), qPrintable(error));
    m_movie = m_clips.movie("movie.mp4", "320x240", 12, true, {"-g", "25"});  // a key picture a second
    m_short = m_clips.movie("short.mp4", "320x240", 2, true);
    m_tune = m_clips.make("tune.m4a", MediaClips::tone(48000, 3) + QStringList{"-c:a", "aac"});
    // An empty path means a clip could not be made. Failing here keeps Qt Test from running the
    // tests on clips that do not exist.
    QVERIFY(!m_movie.isEmpty() && !m_short.isEmpty() && !m_tune.isEmpty());
    m_missing = m_clips.path("missing.mp4");
}

void tst_ClassroomSharedMedia::init()
{
    m_world.platform.clearRequests();
    g_pSettings->clear();
    // The check time is set on the class, not on a window, so the short one that a single test
    // chooses would otherwise stay for the tests after it.
    DialogClassroom::setLoadingCheckMs(10000);
}

// Qt Test runs this after a failed test too, so the next one does not start with a class or an
// operator left in the globals.
void tst_ClassroomSharedMedia::cleanup()
{
    m_world.close();
    g_nClassingUserId = -1;
    g_nOperatorUserId = -1;
}

// The result can be null, so the tests check it before they touch any widget.
DialogClassroom *tst_ClassroomSharedMedia::teacherInClass()
{
    return m_driver.openTeacherInClass({{kStudent, 3}, {kAssistant, 3}});
}

// Calls the slot directly, so the link's calls and the loading state are in place before the
// events are let through.
void tst_ClassroomSharedMedia::share(int type, const QString &path)
{
    m_world.window()->slot_cloud_share(type, path);
    ClassroomDriver::settle();
}

bool tst_ClassroomSharedMedia::playUntilFirstPosition(const QString &path)
{
    share(8, path);
    // Starting a file puts the loading text up, so the wait cannot end on a label left empty by an
    // earlier file. A failed load also leaves text there and therefore ends in false after the
    // full time.
    return QTest::qWaitFor([this] { return status().isEmpty(); }, kLoadMs);
}

int tst_ClassroomSharedMedia::screenCallsAfter(const QString &call) const
{
    const QStringList calls = m_world.link()->calls();
    const int at = calls.indexOf(call);
    // The -1 lets a comparison with 0 demand two things at once: the call was made, and no picture
    // followed it. For put, stop, put the result is 1.
    return at < 0 ? -1 : calls.mid(at + 1).filter("put_screen_frame").size();
}

// A student without a class shares a document of 12 pages. The page is announced to the room and
// handed to the board, and it counts as a use of documents, not of videos.
void tst_ClassroomSharedMedia::documentPagesAreAnnouncedAlsoWithoutClass()
{
    DialogClassroom *window = m_driver.openAs(kStudent);
    QVERIFY(window);
    m_world.link()->clearCalls();
    QSignalSpy board(window, &DialogClassroom::signal_McuGraffiti);

    window->slot_cloud_share(2001, 1003, "plan-b-1.png", 12);

    // The keys stand in alphabetical order, as QJsonObject keeps them, so the whole text can be
    // compared. The page suffix and the extension are gone from the name: plan-b-1.png becomes
    // plan-b.
    const QString sent = R"(send_to_all({"curPage":"1","fileName":"plan-b","fileType":"3",)"
                         R"("fileUploaderUserId":"1003","picDispMode":"0","sendUserId":"1002",)"
                         R"("totalPageCount":"12","typeId":"72"}))";
    QCOMPARE(m_world.link()->calls(), QStringList{sent});
    QCOMPARE(board.size(), 1);
    QCOMPARE(board.first().first().toJsonObject().value("fileName").toString(), QString("plan-b"));
    QCOMPARE(window->wordUseTimes(), 1);
    QCOMPARE(window->videosUseTimes(), 0);
}

void tst_ClassroomSharedMedia::resourcesWithoutClassOrPathAreIgnored_data()
{
    QTest::addColumn<bool>("isClassRunning");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("hasPath");
    // Each row lacks exactly one condition: the first three have a path but no class, the last two
    // a class but no path. A failing row thus tells which check let the share through.
    QTest::newRow("picture, no class") << false << 5 << true;
    QTest::newRow("video, no class") << false << 8 << true;
    QTest::newRow("audio, no class") << false << 7 << true;
    QTest::newRow("video, empty path") << true << 9 << false;
    QTest::newRow("picture, empty path") << true << 5 << false;
}

void tst_ClassroomSharedMedia::resourcesWithoutClassOrPathAreIgnored()
{
    QFETCH(bool, isClassRunning);
    QFETCH(int, type);
    QFETCH(bool, hasPath);
    DialogClassroom *window = isClassRunning ? teacherInClass() : m_driver.openAs(kTeacher);
    QVERIFY(window);
    // Clears what opening the window recorded, so the empty list below speaks of the share alone.
    m_world.link()->clearCalls();
    QSignalSpy pictures(window, &DialogClassroom::signal_CloudPicture);

    share(type, hasPath ? m_movie : QString());

    QCOMPARE(m_world.link()->calls(), QStringList());
    QCOMPARE(pictures.size(), 0);
    QVERIFY(!window->isSharedMediaPlaying());
    QVERIFY(widget("WidgetVPOperate")->isHidden());
    QCOMPARE(window->videosUseTimes(), 0);
}

// A picture travels by the signal alone: no layout change, no screen stream and no player bar,
// although a class is running.
void tst_ClassroomSharedMedia::pictureGoesToTheBoard()
{
    DialogClassroom *window = teacherInClass();
    QVERIFY(window);
    QSignalSpy pictures(window, &DialogClassroom::signal_CloudPicture);

    share(5, "http://files/lesson/map.png");

    QCOMPARE(pictures.size(), 1);
    QCOMPARE(pictures.first().first().toString(), QString("http://files/lesson/map.png"));
    QCOMPARE(m_world.link()->calls(), QStringList());
    QVERIFY(widget("WidgetVPOperate")->isHidden());
}

void tst_ClassroomSharedMedia::fileIsPlayedAsScreenStreamWithItsSound_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("isLit");
    QTest::newRow("video 8") << 8 << "movie" << "SWBPageVideoPlayer" << true;
    QTest::newRow("video 9") << 9 << "movie" << "SWBPageVideoPlayer" << true;
    QTest::newRow("audio 7") << 7 << "tune" << "SWBPageAudioPlayer" << false;
}

void tst_ClassroomSharedMedia::fileIsPlayedAsScreenStreamWithItsSound()
{
    QFETCH(int, type);
    QFETCH(QString, file);
    QFETCH(QString, page);
    QFETCH(bool, isLit);
    DialogClassroom *window = teacherInClass();
    QVERIFY(window);
    FakeRtlink &link = *m_world.link();

    share(type, file == "movie" ? m_movie : m_tune);

    // The order matters: the video layout is emptied before the stream starts. Just the first two
    // calls are compared, because pictures may already follow them.
    QCOMPARE(link.calls().mid(0, 2), (QStringList{"set_video_mode(0,[])", "start_screen_share()"}));
    QCOMPARE(boardPage(), page);
    QCOMPARE(status(), QString("加载中……"));
    QCOMPARE(timeText(), QString("00:00:00/00:00:00"));
    QVERIFY(!widget("SliderVPTime")->isEnabled());
    // The button is down from the start, while the slider stays locked until a length is known.
    QVERIFY(widget<QPushButton>("PButtonVPPlayPause")->isChecked());
    QVERIFY(!widget("PButtonShareDesktop")->isEnabled());
    QVERIFY(widget("PButtonCloseShareVA")->isVisible());
    QWidget *bar = widget("WidgetVPOperate");
    QVERIFY(bar->isVisible());
    // The bar rests on the upper edge of the bottom strip and is as wide as the player's page.
    QCOMPARE(bar->pos(), QPoint(0, window->height() - widget("WidgetBottom")->height() - bar->height()));
    QCOMPARE(bar->width(), widget(qPrintable(page))->width());
    QCOMPARE(window->videosUseTimes(), 1);

    QTRY_VERIFY_WITH_TIMEOUT(status().isEmpty(), kLoadMs);
    const int total = file == "movie" ? 12 : 3;
    // The length is padded to two digits, so the movie must end in /00:00:12 and the tune in
    // /00:00:03.
    QVERIFY2(timeText().endsWith(QString("/00:00:%1").arg(total, 2, 10, QLatin1Char('0'))), qPrintable(timeText()));
    QVERIFY(widget("SliderVPTime")->isEnabled());

    // The board area goes out as the screen stream at most every 50 ms, the sound into
    // the own outgoing audio.
    QElapsedTimer clock;
    // Started before the counter is read, and read again after the pictures are counted, so the
    // measured time covers the whole count. After 160 ms at most 160 / 50 + 1 = 4 pictures are
    // allowed, the extra one being due right at the start.
    clock.start();
    const int before = link.screenFrames();
    // A busy machine runs the 50 ms timer late, never early: wait for three pictures, and
    // no more may have gone than the time allowed.
    QTRY_VERIFY_WITH_TIMEOUT(link.screenFrames() - before >= 3, kLoadMs);
    const int sent = link.screenFrames() - before;
    QVERIFY2(sent <= clock.elapsed() / 50 + 1, qPrintable(QString::number(sent)));
    const QImage frame = link.lastScreenFrame();
    // The stream has the size of the board area, not the 320x240 of the clip.
    QCOMPARE(frame.size(), widget("SWidgetBoard")->size());
    // No events run between taking the frame and reading the calls, so the last recorded call
    // belongs to this very frame.
    QCOMPARE(link.calls().filter("put_screen_frame").last(),
             QString("put_screen_frame(%1,%2,%3)").arg(frame.width()).arg(frame.height()).arg(frame.bytesPerLine()));
    QCOMPARE(frame.bytesPerLine() % 4, 0);
    // More than half of the samples must be lit for a video. The audio page must be black
    // throughout, so even one lit sample fails it.
    if (isLit)
        QVERIFY2(litShare(frame) > 0.5, qPrintable(QString::number(litShare(frame))));
    else
        QCOMPARE(litShare(frame), 0.0);
    QTRY_VERIFY(link.pcmSamples() > 48000 / 2);
}

void tst_ClassroomSharedMedia::pauseHoldsAndSliderReleaseSeeks()
{
    QVERIFY(teacherInClass());
    QVERIFY(playUntilFirstPosition(m_movie));
    auto *playPause = widget<QPushButton>("PButtonVPPlayPause");

    playPause->click();
    QVERIFY(!playPause->isChecked());
    QTest::qWait(300);  // a position on its way before the pause
    const QString paused = timeText();
    // Longer than one second, so a player still running would have shown a new time.
    QTest::qWait(1500);
    QCOMPARE(timeText(), paused);
    playPause->click();
    QVERIFY(playPause->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(timeText() != paused, 5000);

    // A release three quarters along the slider moves there; the player follows: the
    // positions shown jump ahead instead of counting up second by second.
    auto *slider = widget<QSlider>("SliderVPTime");
    QList<int> shown{timeText().mid(6, 2).toInt()};
    QTimer watch;
    // Looks every 10 ms but notes changes only, so neighbours in the list differ. The timer is
    // declared after the list and is destroyed first, which keeps the captured reference valid.
    connect(&watch, &QTimer::timeout, [&] {
        if (timeText().mid(6, 2).toInt() != shown.last())
            shown << timeText().mid(6, 2).toInt();
    });
    watch.start(10);
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(slider->width() * 3 / 4, slider->height() / 2));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width() * 3 / 4, slider->height() / 2));
    // Three quarters of the width is 75 on the slider, which is second 9 of the 12.
    QCOMPARE(slider->value(), 75);
    // Second 8 leaves some room for where the seek lands. Plain playing could also get there
    // within the 10 seconds, so this wait alone does not prove a seek; the step check below does.
    QTRY_VERIFY_WITH_TIMEOUT(shown.last() >= 8, 10000);
    bool hasJumped = false;
    QStringList seconds{QString::number(shown.first())};
    for (int i = 1; i < shown.size(); ++i) {
        // Shown seconds of 1, 2, 9 hold a step of 7 and count as a jump. A step of 2 does not,
        // since a busy machine can skip one second by itself.
        hasJumped = hasJumped || shown.at(i) - shown.at(i - 1) >= 3;
        seconds << QString::number(shown.at(i));
    }
    QVERIFY2(hasJumped, qPrintable("shown seconds: " + seconds.join(' ')));
    // Second 8 of 12 is 66.7 per cent, so 66 is the lowest value that fits the position.
    QVERIFY(slider->value() >= 66);
}

void tst_ClassroomSharedMedia::endOfFileKeepsStreamAndPlayButtonStartsAgain()
{
    DialogClassroom *window = teacherInClass();
    QVERIFY(window);
    QVERIFY(playUntilFirstPosition(m_short));
    // Playing ends with the file, but the share does not: the bar, the page and the stream stay
    // until somebody closes them.
    QTRY_VERIFY_WITH_TIMEOUT(!window->isSharedMediaPlaying(), kLoadMs);

    auto *playPause = widget<QPushButton>("PButtonVPPlayPause");
    QVERIFY(!playPause->isChecked());
    QVERIFY(!widget("SliderVPTime")->isEnabled());
    // An empty status tells a file played to its end from one that failed to load.
    QCOMPARE(status(), QString());
    QVERIFY(widget("WidgetVPOperate")->isVisible());
    QCOMPARE(boardPage(), QString("SWBPageVideoPlayer"));
    QCOMPARE(m_world.link()->callsStartingWith("stop_screen_share"), QStringList());
    const int frames = m_world.link()->screenFrames();
    QTRY_VERIFY(m_world.link()->screenFrames() > frames);  // the stream goes on

    m_world.link()->clearCalls();
    playPause->click();
    // Starting again goes through the whole start, layout and stream included, and counts as a
    // second use.
    QCOMPARE(m_world.link()->calls().mid(0, 2), (QStringList{"set_video_mode(0,[])", "start_screen_share()"}));
    QVERIFY(window->isSharedMediaPlaying());
    QCOMPARE(status(), QString("加载中……"));
    QCOMPARE(window->videosUseTimes(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(timeText().startsWith("00:00:01/"), kLoadMs);
}

// A start that never reports fails at its own check; the check of a start replaced
// meanwhile does not fail the later one.
void tst_ClassroomSharedMedia::unloadableFileFailsAtItsOwnCheckOnly()
{
    DialogClassroom *window = teacherInClass();
    QVERIFY(window);
    // Set before the first start, so that both starts are checked after 1200 ms.
    DialogClassroom::setLoadingCheckMs(1200);
    QElapsedTimer clock;
    clock.start();
    share(8, m_missing);
    QTest::qWait(600);
    // The second start takes its number and its check before share() returns.
    const qint64 secondStart = clock.elapsed();
    share(9, m_missing);

    // With starts at about 0 and 600 ms the checks fall due at about 1200 and 1800 ms. Looking at
    // 1500 ms finds the first one past and the second still to come.
    QTest::qWait(int(qMax<qint64>(0, 1500 - clock.elapsed())));
    // On a slow machine the second check may already be due here; the loading text is then no
    // longer certain and is not compared.
    if (clock.elapsed() < secondStart + 1200)
        QCOMPARE(status(), QString("加载中……"));
    QTRY_COMPARE_WITH_TIMEOUT(status(), QString("加载失败"), 5000);
    // The failure must belong to the second start: with that start at 600 ms it may not show
    // before 1800 ms.
    QVERIFY(clock.elapsed() >= secondStart + 1200);
    QVERIFY(!window->isSharedMediaPlaying());
    QVERIFY(!widget("SliderVPTime")->isEnabled());
    QVERIFY(!widget<QPushButton>("PButtonVPPlayPause")->isChecked());
    QVERIFY(widget("WidgetVPOperate")->isVisible());
    QCOMPARE(window->videosUseTimes(), 2);
}

// Positions the first player queued while the window was busy arrive after a second
// file replaced it; they must not pass for the second's.
void tst_ClassroomSharedMedia::replacedPlayersReportsAreIgnored()
{
    DialogClassroom *window = teacherInClass();
    QVERIFY(window);
    QVERIFY(playUntilFirstPosition(m_movie));
    // Blocks the window's own thread without running its event loop, so the reports pile up
    // undelivered. A qWait would deliver them to the first player's share and leave nothing to
    // test.
    QThread::msleep(2500);  // the player reports seconds 2 and 3; the window is busy

    window->slot_cloud_share(8, m_missing);
    // Now the old reports are delivered. One taken for the new file would clear the loading text
    // and move the time and the slider.
    QTest::qWait(300);

    QCOMPARE(status(), QString("加载中……"));
    QCOMPARE(timeText(), QString("00:00:00/00:00:00"));
    QVERIFY(!widget("SliderVPTime")->isEnabled());
    QCOMPARE(widget<QSlider>("SliderVPTime")->value(), 0);
    // The second start is still waiting for its check, 10 seconds away, and counts as playing
    // until then.
    QVERIFY(window->isSharedMediaPlaying());
}

void tst_ClassroomSharedMedia::refusedLayoutOrStreamPlaysNothing_data()
{
    ClassroomDriver::addRefusedScreenStreamRows();
}

void tst_ClassroomSharedMedia::refusedLayoutOrStreamPlaysNothing()
{
    QFETCH(int, videoModeResult);
    QFETCH(int, screenShareResult);
    QFETCH(QStringList, calls);
    DialogClassroom *window = teacherInClass();
    QVERIFY(window);
    // Moves to the teaching scene first, so the page expected after the refusal is not the
    // player's.
    QTest::mouseClick(widget<QRadioButton>("RButtonTeaching"), Qt::LeftButton);
    m_world.link()->fire([](vz8mcu2ui &ui) { ui.set_scene_ack(0); });
    ClassroomDriver::settle();
    m_world.link()->clearCalls();
    // Set after the scene change, which sends a video mode of its own and would otherwise meet the
    // refusal meant for the share.
    m_world.link()->setVideoModeResult = videoModeResult;
    m_world.link()->startScreenShareResult = screenShareResult;

    share(8, m_movie);

    // The row lists exactly the calls expected for its refusal, so any further step of the start
    // fails here.
    QCOMPARE(m_world.link()->calls(), calls);
    QCOMPARE(boardPage(), QString("SWBPageTeaching"));
    QVERIFY(!window->isSharedMediaPlaying());
    QVERIFY(widget("WidgetVPOperate")->isHidden());
    QVERIFY(widget("PButtonShareDesktop")->isEnabled());
    QCOMPARE(window->videosUseTimes(), 0);
}

void tst_ClassroomSharedMedia::tooLongPathIsRefused()
{
    DialogClassroom *window = teacherInClass();
    QVERIFY(window);
    NoticeRecorder notices;

    // 13 characters, 247 Chinese ones and 4 more make 264 characters, or 758 bytes in UTF-8.
    share(8, "http://files/" + QString(247, QChar(0x4e2d)) + ".mp4");

    QCOMPARE(notices.texts(), QStringList{"文件地址过长，无法播放！"});
    // The refusal comes before the layout is touched, so the room notices nothing.
    QCOMPARE(m_world.link()->calls(), QStringList());
    QVERIFY(!window->isSharedMediaPlaying());
}

void tst_ClassroomSharedMedia::closeEndsStreamAfterLastPicture()
{
    DialogClassroom *window = teacherInClass();
    QVERIFY(window);
    QVERIFY(playUntilFirstPosition(m_movie));
    // At least one picture must have gone out, or finding none after the stop would prove little.
    QTRY_VERIFY(m_world.link()->screenFrames() > 0);

    widget<QPushButton>("PButtonCloseShareVA")->click();
    // Time for about four ticks of the 50 ms picture timer, so one left running would show up in
    // the calls.
    QTest::qWait(200);

    QVERIFY(!window->isSharedMediaPlaying());
    QVERIFY(widget("WidgetVPOperate")->isHidden());
    QVERIFY(widget("PButtonCloseShareVA")->isHidden());
    QVERIFY(widget("PButtonShareDesktop")->isEnabled());
    QCOMPARE(screenCallsAfter("stop_screen_share()"), 0);
    // The board keeps the player's page until the room reports the stream closed.
    QCOMPARE(boardPage(), QString("SWBPageVideoPlayer"));
}

void tst_ClassroomSharedMedia::ownClassStopAndSceneChangeEndTheShare()
{
    DialogClassroom *window = teacherInClass();
    QVERIFY(window);
    QVERIFY(playUntilFirstPosition(m_movie));
    QTest::mouseClick(widget<QRadioButton>("RButtonTeaching"), Qt::LeftButton);
    m_world.link()->fire([](vz8mcu2ui &ui) { ui.set_scene_ack(0); });
    ClassroomDriver::settle();
    QVERIFY(!window->isSharedMediaPlaying());
    QCOMPARE(m_world.link()->callsStartingWith("stop_screen_share"), QStringList{"stop_screen_share()"});
    QCOMPARE(screenCallsAfter("stop_screen_share()"), 0);

    // Needed because the searches below take the first match: the stop from the scene change would
    // be found instead, and the second file's pictures would count as sent after it.
    m_world.link()->clearCalls();
    QVERIFY(playUntilFirstPosition(m_movie));
    // Prepared before the click, because the question is modal and holds the click until it is
    // answered.
    ModalCloser::clickButton("PButtonOk");  // "您确定要停课吗？"
    widget<QPushButton>("PButtonStartClass")->click();
    QTRY_VERIFY(m_world.link()->calls().contains("stop_class(1001)"));
    QVERIFY(!window->isSharedMediaPlaying());
    QVERIFY(widget("WidgetVPOperate")->isHidden());
    const QStringList calls = m_world.link()->calls();
    // An absent call has index -1, which would pass the order check below, so its presence is
    // checked first.
    QVERIFY(calls.indexOf("stop_screen_share()") >= 0);
    QVERIFY(calls.indexOf("stop_screen_share()") < calls.indexOf("stop_class(1001)"));
    QCOMPARE(screenCallsAfter("stop_screen_share()"), 0);
}

void tst_ClassroomSharedMedia::losingTheRightEndsTheShare_data()
{
    QTest::addColumn<bool>("isAnnounced");
    QTest::newRow("taken away, announced") << true;
    QTest::newRow("own release confirmed") << false;
}

// The close button goes with the right: the share must end with it, or the player, its
// timer and the screen stream would run until the class stops.
void tst_ClassroomSharedMedia::losingTheRightEndsTheShare()
{
    QFETCH(bool, isAnnounced);
    DialogClassroom *window = teacherInClass();
    QVERIFY(window);
    // The accepted request makes the teacher the operator, which gives the test a right to lose.
    m_world.link()->fire([](vz8mcu2ui &ui) { ui.start_tag_ack(0); });
    ClassroomDriver::settle();
    QCOMPARE(g_nOperatorUserId, int(kTeacher));
    QVERIFY(playUntilFirstPosition(m_movie));
    QTRY_VERIFY(m_world.link()->screenFrames() > 0);
    QVERIFY(!widget("PButtonCloseShareVA")->isHidden());

    m_world.link()->clearCalls();
    // The right can go in two ways: the room announces that this user lost it, or the user's own
    // release is confirmed. Both must end the share alike.
    if (isAnnounced)
        m_world.link()->fire([](vz8mcu2ui &ui) { ui.ss_stop_tag(kTeacher); });
    else
        m_world.link()->fire([](vz8mcu2ui &ui) { ui.stop_tag_ack(0); });
    ClassroomDriver::settle();

    QVERIFY(widget("PButtonCloseShareVA")->isHidden());
    QVERIFY(!window->isSharedMediaPlaying());
    QVERIFY(widget("WidgetVPOperate")->isHidden());
    // One stop exactly: losing the right must not end the stream twice.
    QCOMPARE(m_world.link()->callsStartingWith("stop_screen_share"), QStringList{"stop_screen_share()"});
    QCOMPARE(screenCallsAfter("stop_screen_share()"), 0);
}

KUVO_TEST_MAIN(tst_ClassroomSharedMedia)
#include "tst_ClassroomSharedMedia.moc"
