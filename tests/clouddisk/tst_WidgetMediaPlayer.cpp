/*
 * Drives the media preview in three layers: level bars fed with numbers, the audio and video
 * player, and the surrounding preview with its picture page. Player tests use either a path that
 * cannot be opened, with progress calls made by hand, or real clips generated once in
 * initTestCase. Picture tests store a PNG on a fake server and let the preview download it, so
 * they wait for the result before checking sizes, zoom and turns. Since playing and loading run on
 * their own time, results are polled with a timeout where they do not follow at once from a call.
 */
#include "clouddisk/MediaPlayer.h"
#include "clouddisk/WidgetAudioPCMDisplay.h"
#include "clouddisk/WidgetAudioVideoPlayer.h"
#include "clouddisk/WidgetMediaPlayer.h"

#include "FakePlatform/FakePlatform.h"
#include "MediaClips.h"
#include "TestMain.h"

#include <QBuffer>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStyle>
#include <QWheelEvent>

// The preview widget, its audio and video player and the level bars. A path that does
// not exist makes a player that plays and never reports: its progress is then played
// by the test.
class tst_WidgetMediaPlayer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void timeText_data();
    void timeText();
    void previewEndsOnce_data();
    void previewEndsOnce();
    void sliderWaitsForTheFirstProgress();
    void controlButtonFollowsTheState();
    void clipPlaysAndRestartsAfterItsEnd();
    void handleGoesWhereItIsLetGo_data();
    void handleGoesWhereItIsLetGo();
    void silenceThenALevel();
    void displayRepaintsEveryFifthLevel();
    void largePictureIsFitted();
    void smallPictureKeepsItsSize();
    void turnsGiveThePictureBack_data();
    void turnsGiveThePictureBack();
    void wheelZoomStopsAtItsLimits();
    void pauseAndResumeKeepTheControls();

private:
    static QString silentPath() { return QStringLiteral("/nonexistent/clip.mp4"); }
    static void progress(WidgetAudioVideoPlayer &player, int current, int total);
    // Opens the picture as the page does, downloaded from the fake upload server.
    void showPicture(WidgetMediaPlayer &preview, const QImage &picture);
    static QImage pattern(int width, int height);
    // The clips are costly to make, so they are made once and the tests share their paths.
    MediaClips m_clips;
    QString m_clip;
    QString m_longClip;
    // Has to be listening before a picture can be opened, because its address supplies the host
    // part of the URL.
    FakePlatform m_platform;
    // Counted up for a new path per picture, so that a download cannot be answered with an earlier
    // picture.
    int m_nPictures = 0;
};

void tst_WidgetMediaPlayer::initTestCase()
{
    // 853 pixels wide, as a 16:9 picture of 480 lines is: odd, so 4:4:4 chroma.
    // A key frame every second, as a class recording has one every two: a seek lands on
    // the key frame before its target.
    m_longClip = m_clips.movie("long.mp4", "320x240", 10, true, {"-g", "25"});
    // A failed check in initTestCase keeps Qt Test from running the test slots, so none of them
    // starts without its clips.
    QVERIFY(!m_longClip.isEmpty());
    m_clip = m_clips.make("clip.mp4", MediaClips::pictures("853x480", 1.2) + MediaClips::tone(48000, 1.2)
                                          + QStringList{"-c:a", "aac", "-c:v", "libx264", "-preset", "ultrafast",
                                                        "-pix_fmt", "yuv444p"});
    QVERIFY(!m_clip.isEmpty());
    QVERIFY(m_platform.listen());
}

// The slot is reached by name through the meta-object, so a renamed slot or changed parameter type
// fails here at run time and not when compiling. A failed check leaves this helper only; the
// calling test goes on.
void tst_WidgetMediaPlayer::progress(WidgetAudioVideoPlayer &player, int current, int total)
{
    QVERIFY(QMetaObject::invokeMethod(&player, "slot_play_progress", Q_ARG(int, current), Q_ARG(int, total)));
}

void tst_WidgetMediaPlayer::showPicture(WidgetMediaPlayer &preview, const QImage &picture)
{
    const QString stored = QStringLiteral("/pictures/%1.png").arg(++m_nPictures);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // A null picture is the way to ask for a failed download: nothing is stored, yet the address
    // is still opened.
    if (!picture.isNull())
        m_platform.storeFile(stored, png);
    preview.openMedia(QStringLiteral("http://%1/uds/upload%2").arg(m_platform.hostAndPort(), stored),
                      WidgetMediaPlayer::Picture);
    // The download finishes later, from the event loop. Success shows in the size of the picture,
    // failure in the hidden picture area.
    if (picture.isNull())
        QTRY_VERIFY(!preview.findChild<QWidget *>("WidgetMain")->isVisible());
    else
        QTRY_COMPARE(preview.picture().size(), picture.size());
}

// Red changes by 7 per column and green by 13 per row, both wrapped to one byte. As 7 and 13 are
// odd, up to 256 columns or rows each get their own value, so a picture that was turned or
// mirrored cannot equal the original.
QImage tst_WidgetMediaPlayer::pattern(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 7 & 0xff, y * 13 & 0xff, (x + y) & 0xff));
    return image;
}

void tst_WidgetMediaPlayer::timeText_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 0 << "00:00:00";
    QTest::newRow("an hour, two minutes, five seconds") << 3725 << "01:02:05";
    // Hours run on past 24 and do not become days: 100000 s is 27 h (97200 s), 46 min (2760 s) and
    // 40 s.
    QTest::newRow("a day and more") << 100000 << "27:46:40";
}

void tst_WidgetMediaPlayer::timeText()
{
    QFETCH(int, seconds);
    QFETCH(QString, text);
    QCOMPARE(WidgetAudioVideoPlayer::timeText(seconds), text);
}

// The preview lasts half the medium, rounded down, but at most 15 s: 29 / 2 gives 14, and 300 / 2
// = 150 is cut to 15.
void tst_WidgetMediaPlayer::previewEndsOnce_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("limit");
    QTest::newRow("20 s: half") << 20 << 10;
    QTest::newRow("29 s: half") << 29 << 14;
    QTest::newRow("300 s: 15 s") << 300 << 15;
}

void tst_WidgetMediaPlayer::previewEndsOnce()
{
    QFETCH(int, total);
    QFETCH(int, limit);
    WidgetAudioVideoPlayer player;
    player.setMedia(silentPath(), WidgetAudioVideoPlayer::Audio);
    QSignalSpy preview(&player, &WidgetAudioVideoPlayer::signal_preview_finished);
    // One second short of the limit must not end the preview, which pins the limit exactly.
    progress(player, limit - 1, total);
    QCOMPARE(preview.count(), 0);
    progress(player, limit, total);
    // Progress goes on arriving past the limit; the signal stays at one while the position still
    // follows the reports.
    progress(player, limit + 1, total);
    QCOMPARE(preview.count(), 1);
    QCOMPARE(player.position().total, total);
    QCOMPARE(player.position().current, limit + 1);
    // A new medium offers its preview again.
    player.setMedia(silentPath(), WidgetAudioVideoPlayer::Audio);
    progress(player, limit, total);
    QCOMPARE(preview.count(), 2);
}

void tst_WidgetMediaPlayer::sliderWaitsForTheFirstProgress()
{
    WidgetAudioVideoPlayer player;
    player.setMedia(silentPath(), WidgetAudioVideoPlayer::Video);
    auto *slider = player.findChild<QSlider *>("sliderRate");
    auto *schedule = player.findChild<QLabel *>("labelSchedule");
    slider->setValue(50);
    // setValue moves the handle but does not emit sliderMoved, which Qt sends for a drag, so the
    // test emits it itself.
    emit slider->sliderMoved(50);
    // Until a report brings the total, a handle position cannot be turned into a time, so the
    // handle goes back to the start.
    QCOMPARE(slider->value(), 0);
    progress(player, 30, 120);
    // The total is spread over 99 steps with integer division: 30 * 99 / 120 = 2970 / 120 = 24.
    QCOMPARE(slider->value(), 30 * 99 / 120);
    QCOMPARE(schedule->text(), QString("00:00:30 / 00:02:00"));
    slider->setValue(60);
    emit slider->sliderMoved(60);
    QCOMPARE(slider->value(), 60);
}

void tst_WidgetMediaPlayer::controlButtonFollowsTheState()
{
    WidgetAudioVideoPlayer player;
    player.setMedia(silentPath(), WidgetAudioVideoPlayer::Audio);
    QPushButton *button = player.controlButton();
    // The picture shows what a click will do, so a playing medium shows the pause sign.
    QVERIFY(button->styleSheet().contains("pause_hover.png"));
    button->click();
    QCOMPARE(player.mediaPlayer()->state(), int(MediaPlayer::Paused));
    QVERIFY(button->styleSheet().contains("play_hover.png"));
    button->click();
    QCOMPARE(player.mediaPlayer()->state(), int(MediaPlayer::Playing));
}

void tst_WidgetMediaPlayer::clipPlaysAndRestartsAfterItsEnd()
{
    WidgetAudioVideoPlayer player;
    player.show();
    // Connected before the medium is set, so that the end of a very short clip cannot be missed.
    QSignalSpy finished(&player, &WidgetAudioVideoPlayer::signal_play_finished);
    player.setMedia(m_clip, WidgetAudioVideoPlayer::Video);
    QVERIFY(finished.wait(15000));
    QCOMPARE(finished.first().first().toInt(), player.position().total);
    QVERIFY(player.position().total >= 1);
    auto *render = player.findChild<QLabel *>("labelRender");
    // A picture remains after the end, scaled to fill the label exactly.
    QCOMPARE(render->pixmap(Qt::ReturnByValue).size(), render->size());
    // The media player is let go some time after the finished signal, hence the polling.
    QTRY_VERIFY(!player.mediaPlayer());
    // With no media player left, a click starts the same medium again from the widget's own memory
    // of it.
    player.controlButton()->click();
    QVERIFY(player.mediaPlayer());
    QCOMPARE(player.mediaPlayer()->state(), int(MediaPlayer::Playing));
    QVERIFY(finished.wait(15000));
}

void tst_WidgetMediaPlayer::handleGoesWhereItIsLetGo_data()
{
    QTest::addColumn<bool>("paused");
    QTest::addColumn<bool>("drags");
    QTest::newRow("drag while playing") << false << true;
    QTest::newRow("click while playing") << false << false;
    QTest::newRow("drag while paused") << true << true;
}

// A drag or a click on the bar while a 10 s clip plays or is paused goes to 70 %; a
// paused clip stays paused there, its button showing that a click plays it.
void tst_WidgetMediaPlayer::handleGoesWhereItIsLetGo()
{
    QFETCH(bool, paused);
    QFETCH(bool, drags);
    WidgetAudioVideoPlayer player;
    player.show();
    QVERIFY(QTest::qWaitForWindowExposed(&player));
    player.controlBar()->show();
    player.setMedia(m_longClip, WidgetAudioVideoPlayer::Video);
    // Waits for real progress first, because the slider refuses to move while the total is
    // unknown.
    QTRY_VERIFY_WITH_TIMEOUT(player.position().current >= 1, 10000);
    if (paused)
        player.controlButton()->click();
    auto *slider = player.findChild<QSlider *>("sliderRate");
    // Turns a slider value into the pixel at the middle of the handle. The handle's left edge
    // travels over the width less the handle, so half a handle is added back.
    auto at = [slider](int value) {
        const int handle = 14;
        return QPoint(QStyle::sliderPositionFromValue(slider->minimum(), slider->maximum(), value,
                                                      slider->width() - handle) + handle / 2,
                      slider->height() / 2);
    };
    if (drags) {
        QTest::mousePress(slider, Qt::LeftButton, {}, at(slider->value()));
        for (int value = slider->value() + 5; value <= 70; value += 5) {
            // The move event is built by hand so that it carries the left button as held down.
            QMouseEvent move(QEvent::MouseMove, at(value), slider->mapToGlobal(at(value)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(slider, &move);
            QTest::qWait(30);  // progress reports come meanwhile
        }
        QTest::mouseRelease(slider, Qt::LeftButton, {}, at(70));
    } else {
        QTest::mouseClick(slider, Qt::LeftButton, {}, at(70));
    }
    // One step of play allows for rounding between pixels and slider values.
    QVERIFY(qAbs(slider->value() - 70) <= 1);
    auto *schedule = player.findChild<QLabel *>("labelSchedule");
    // 70 of 99 steps of a 10 s clip is about 7.07 s. Six is accepted too, for a total or position
    // that was rounded down.
    QTRY_VERIFY_WITH_TIMEOUT(schedule->text().startsWith("00:00:06") || schedule->text().startsWith("00:00:07"),
                             3000);
    if (!paused) {
        // Getting to 8 s shows that playing went on from the target and did not just jump there.
        QTRY_VERIFY_WITH_TIMEOUT(player.position().current >= 8, 4000);
        return;
    }
    // Seeking must not start a paused clip, though its time text has already moved to the new
    // place.
    QCOMPARE(player.mediaPlayer()->state(), int(MediaPlayer::Paused));
    QVERIFY(player.controlButton()->styleSheet().contains("play_hover.png"));
    player.controlButton()->click();  // one click plays on from there
    QCOMPARE(player.mediaPlayer()->state(), int(MediaPlayer::Playing));
    QTRY_VERIFY_WITH_TIMEOUT(player.position().current >= 8, 4000);
}

void tst_WidgetMediaPlayer::silenceThenALevel()
{
    WidgetAudioPCMDisplay display;
    // Fills the whole history with silence, so the peak is 0 and the bar heights must come out as
    // 0 without dividing by it.
    for (int i = 0; i < WidgetAudioPCMDisplay::kLevelCount; ++i)
        display.addLevel(0);
    QCOMPARE(display.peak(), ushort(0));
    for (int bar = 0; bar < WidgetAudioPCMDisplay::kLevelCount; ++bar)
        QCOMPARE(display.halfBarHeight(bar, 400), 0);
    display.addLevel(1234);
    // The newest level is bar 0 and is measured against the peak. As the peak itself it gets three
    // quarters of half the height: 200 * 3 / 4 = 150.
    QCOMPARE(display.halfBarHeight(0, 400), 150);   // three quarters of the height in all
    QCOMPARE(display.halfBarHeight(1, 400), 0);
    display.addLevel(617);
    // The peak is still 1234, now in bar 1, so half of it gives half the height: 370200 / 1234 =
    // 300, and 300 / 4 = 75.
    QCOMPARE(display.halfBarHeight(0, 400), 617 * 200 * 3 / 1234 / 4);
    // The history keeps its length: a new level pushes out the oldest one.
    QCOMPARE(display.levels().size(), WidgetAudioPCMDisplay::kLevelCount);
    QCOMPARE(WidgetAudioPCMDisplay::barColor(0), QColor(17, 230, 246));
    QCOMPARE(WidgetAudioPCMDisplay::barColor(39), QColor(250, 99, 194));
}

class PaintCounter : public QObject
{
public:
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // False lets the event through, so the widget still paints while it is being counted.
        return false;
    }
};

void tst_WidgetMediaPlayer::displayRepaintsEveryFifthLevel()
{
    WidgetAudioPCMDisplay display;
    display.show();
    QVERIFY(QTest::qWaitForWindowExposed(&display));
    // Paints left over from showing the window are handled before the counter is installed, or
    // they would be counted too.
    QCoreApplication::processEvents();
    PaintCounter paints;
    display.installEventFilter(&paints);
    for (int i = 0; i < 20; ++i)
        display.addLevel(ushort(100 * i));
    // No event runs between the levels, so a paint that was merely scheduled would not be seen:
    // the display has to repaint inside addLevel, after levels 5, 10, 15 and 20.
    QCOMPARE(paints.count, 4);
}

void tst_WidgetMediaPlayer::largePictureIsFitted()
{
    WidgetMediaPlayer preview;
    preview.resize(1190, 620);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    showPicture(preview, QImage(4000, 3000, QImage::Format_RGB32));
    // The page is 30 pixels smaller than the preview both ways, and the picture area below is
    // another 2 smaller.
    QCOMPARE(preview.findChild<QWidget *>("pageImagePlayer")->size(), QSize(1160, 590));
    auto *area = preview.findChild<QWidget *>("WidgetMain");
    auto *label = preview.findChild<QLabel *>("labelImage");
    QVERIFY(area->isVisible());
    QCOMPARE(area->maximumSize(), QSize(1158, 588));
    QVERIFY(preview.isDragMode());
    QVERIFY(preview.findChild<QPushButton *>("PButtonScale")->isChecked());
    // Height is the tighter side for a 4:3 picture: 588 * 4 / 3 = 784, which fits into 1158. The
    // rest of the width is halved to centre it, giving x = 187.
    QCOMPARE(label->pixmap(Qt::ReturnByValue).size(), QSize(784, 588));
    QCOMPARE(label->x(), (1158 - 784) / 2);
}

void tst_WidgetMediaPlayer::smallPictureKeepsItsSize()
{
    WidgetMediaPlayer preview;
    preview.resize(1190, 620);
    preview.show();
    showPicture(preview, pattern(200, 100));
    auto *label = preview.findChild<QLabel *>("labelImage");
    // Drag mode is for pictures larger than the area; 200 by 100 fits and is shown unscaled.
    QVERIFY(!preview.isDragMode());
    QCOMPARE(label->pixmap(Qt::ReturnByValue).size(), QSize(200, 100));
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&preview, &wheel);
    // Outside drag mode the wheel does nothing. The same notch would enlarge a picture that is in
    // drag mode.
    QCOMPARE(preview.zoom(), 100);
    // A failed download leaves the picture area hidden and the last picture kept.
    showPicture(preview, QImage());
    QVERIFY(!preview.findChild<QWidget *>("WidgetMain")->isVisible());
    QCOMPARE(preview.picture().size(), QSize(200, 100));
}

void tst_WidgetMediaPlayer::turnsGiveThePictureBack_data()
{
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("four clockwise") << QStringList{"PButtonRotate", "PButtonRotate", "PButtonRotate", "PButtonRotate"};
    QTest::newRow("there and back") << QStringList{"PButtonRotate", "pbReverse"};
}

void tst_WidgetMediaPlayer::turnsGiveThePictureBack()
{
    QFETCH(QStringList, buttons);
    WidgetMediaPlayer preview;
    preview.resize(1190, 620);
    preview.show();
    // The sides differ, so a single turn shows in the size: 120 by 60 becomes 60 by 120.
    const QImage original = pattern(120, 60);
    showPicture(preview, original);
    preview.findChild<QPushButton *>(buttons.first())->click();
    QCOMPARE(preview.picture().size(), QSize(60, 120));
    for (const QString &button : buttons.mid(1))
        preview.findChild<QPushButton *>(button)->click();
    // A pixmap may come back in another image format, and images of different formats do not
    // compare equal. After the conversion the match is pixel by pixel, so turning must not
    // resample.
    QCOMPARE(preview.picture().toImage().convertToFormat(QImage::Format_RGB32), original);
}

void tst_WidgetMediaPlayer::wheelZoomStopsAtItsLimits()
{
    WidgetMediaPlayer preview;
    preview.resize(1190, 620);
    preview.show();
    // The width of 2000 exceeds the area, which puts the preview in drag mode and lets the wheel
    // zoom.
    showPicture(preview, QImage(2000, 400, QImage::Format_RGB32));
    QVERIFY(preview.isDragMode());
    auto turn = [&](int delta, int steps) {
        for (int i = 0; i < steps; ++i) {
            QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(&preview, &wheel);
        }
    };
    // Negative notches enlarge. Eighty of them are meant to run well into the upper limit, so the
    // check does not depend on the size of one step.
    turn(-120, 80);
    QCOMPARE(preview.zoom(), 150);
    auto *label = preview.findChild<QLabel *>("labelImage");
    // The zoom is a percentage of the picture's own size, not of the fitted one: 150 % of 2000 by
    // 400 is 3000 by 600, and the lower limit of 10 % gives 200 by 40.
    QCOMPARE(label->pixmap(Qt::ReturnByValue).size(), QSize(3000, 600));
    turn(120, 200);
    QCOMPARE(preview.zoom(), 10);
    QCOMPARE(label->pixmap(Qt::ReturnByValue).size(), QSize(200, 40));
}

void tst_WidgetMediaPlayer::pauseAndResumeKeepTheControls()
{
    WidgetMediaPlayer preview;
    preview.openMedia(silentPath(), WidgetMediaPlayer::Video);
    WidgetAudioVideoPlayer *player = preview.audioVideoPlayer();
    // The argument says whether the control bar stays usable during the pause. With false the user
    // cannot start the medium again until resumeIfPaused enables the bar.
    preview.pauseIfPlaying(false);
    QCOMPARE(player->mediaPlayer()->state(), int(MediaPlayer::Paused));
    QVERIFY(!player->controlBar()->isEnabled());
    preview.pauseIfPlaying(false);   // already paused: nothing
    QCOMPARE(player->mediaPlayer()->state(), int(MediaPlayer::Paused));
    preview.resumeIfPaused();
    QVERIFY(player->controlBar()->isEnabled());
    QCOMPARE(player->mediaPlayer()->state(), int(MediaPlayer::Playing));
    preview.pauseIfPlaying(true);
    QVERIFY(player->controlBar()->isEnabled());
    preview.stopPlayer();
    // Stopping gives up the media player itself, while the widget and the pointer to it stay
    // usable.
    QVERIFY(!player->mediaPlayer());
}

KUVO_TEST_MAIN(tst_WidgetMediaPlayer)
#include "tst_WidgetMediaPlayer.moc"
