/*
 * Plays one audio or video file at a time and links its media player to a control button, a
 * position slider, a time label and a page for picture or sound levels. setMedia() stores the path
 * and type, then play() makes a new MediaPlayer, connects its signals and starts it; the button
 * calls play() again once playback has ended. Progress reports move the slider and label, remember
 * the seconds, and announce once per setMedia() that the free preview is used up. The control bar
 * shows only while the pointer is over the widget.
 */
#include "clouddisk/WidgetAudioVideoPlayer.h"

#include "ui_WidgetAudioVideoPlayer.h"

#include "core/OutsideText.h"

#include "clouddisk/MediaPlayer.h"

#include <QPixmap>
#include <QProxyStyle>

namespace {

// Also the mark for "length not known yet": the slider slots compare the label with this text, so
// resetProgress() and they must share it.
const QString kNoProgress = QStringLiteral("00:00:00 / 00:00:00");
const QString kPlayStyle = QStringLiteral(
    "QPushButton{border: none;background: transparent;border-image: url(:/res/cloud_disk/movie_deck/play_hover.png);}");
const QString kPauseStyle = QStringLiteral(
    "QPushButton{border: none;background: transparent;border-image: url(:/res/cloud_disk/movie_deck/pause_hover.png);}");

const char *const kSliderStyle = R"(
QSlider { border: none; background: transparent; }
QSlider::groove:horizontal { height: 1px; border: 1px solid white; }
QSlider::handle:horizontal { width: 14px; height: 14px; margin: -6px -1px -7px -1px;
    border-image: url(:/res/cloud_disk/movie_deck/rate.png); }
QSlider::sub-page:horizontal { background: rgb(0, 204, 0); }
QSlider::add-page:horizontal { background: rgb(255, 255, 255); }
)";

// A left click on the position bar puts the handle where it was clicked and holds it
// there, as a drag does, instead of stepping a page towards it.
class ClickToPositionStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == QStyle::SH_Slider_AbsoluteSetButtons)
            return Qt::LeftButton;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// The free preview of a resource: half of a short one, else its first 15 seconds.
constexpr int kShortMediaSeconds = 30;
// Must stay half of kShortMediaSeconds if the limit is not to jump between a file just under 30
// seconds and one of 30.
constexpr int kPreviewSeconds = 15;

} // namespace

WidgetAudioVideoPlayer::WidgetAudioVideoPlayer(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::WidgetAudioVideoPlayer>())
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    auto *clickStyle = new ClickToPositionStyle;
    // setStyle() does not take ownership, so the slider is made the parent and the style is
    // deleted with it.
    clickStyle->setParent(ui->sliderRate);
    ui->sliderRate->setStyle(clickStyle);
    applyStyle();
    ui->widgetControlBar->hide();
}

WidgetAudioVideoPlayer::~WidgetAudioVideoPlayer()
{
    // The media player is made without a parent, so it has to be deleted here; after the end of
    // playback the pointer is null and this does nothing.
    delete m_pMediaPlayer;
}

void WidgetAudioVideoPlayer::applyStyle()
{
    ui->widgetControlBar->setAttribute(Qt::WA_StyledBackground);
    ui->widgetControlBar->setStyleSheet(
        QStringLiteral("QWidget#widgetControlBar { background: rgba(100, 100, 100, 100); }"));
    ui->pushButtonControl->setStyleSheet(kPlayStyle);
    ui->sliderRate->setStyleSheet(QString::fromUtf8(kSliderStyle));
    ui->labelSchedule->setStyleSheet(
        QStringLiteral("QLabel { font: 12pt \"微软雅黑\"; color: white; background: transparent; }"));
}

QPushButton *WidgetAudioVideoPlayer::controlButton() const
{
    return ui->pushButtonControl;
}

QWidget *WidgetAudioVideoPlayer::controlBar() const
{
    return ui->widgetControlBar;
}

QString WidgetAudioVideoPlayer::timeText(int seconds)
{
    // 3725 seconds give "01:02:05". The hours are not wrapped, so from 100 hours on they take a
    // third digit.
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void WidgetAudioVideoPlayer::resetProgress()
{
    ui->sliderRate->setValue(0);
    ui->labelSchedule->setText(kNoProgress);
}

void WidgetAudioVideoPlayer::setMedia(const QString &path, int type)
{
    resetProgress();
    // Path and type must be stored before play(), which reads both to make the player and to
    // choose its signals.
    m_strPath = path;
    m_nMediaType = type;
    // Reset here and not in play(), so replaying the same media with the button does not announce
    // the end of the preview again.
    m_bPreviewFinished = false;
    if (!ui->widgetControlBar->isEnabled())
        ui->widgetControlBar->setEnabled(true);
    play();
    if (type == Audio)
        ui->stackedMediaPlayer->setCurrentWidget(ui->pageAudioPlayer);
    else if (type == Video)
        ui->stackedMediaPlayer->setCurrentWidget(ui->pageVideoPlayer);
}

void WidgetAudioVideoPlayer::play()
{
    // A player is made anew for each playback, so the one before has to go first or its pointer
    // would be lost.
    deleteMediaPlayer();
    ui->sliderRate->setValue(0);
    // The render size is passed once, here: resizing the label later does not reach this player.
    m_pMediaPlayer = new MediaPlayer(m_strPath, ui->labelRender->size());
    if (m_nMediaType == Audio)
        connect(m_pMediaPlayer, &MediaPlayer::signal_voice_energy, this, &WidgetAudioVideoPlayer::slot_voice_energy);
    else if (m_nMediaType == Video)
        connect(m_pMediaPlayer, &MediaPlayer::signal_frame_received, this,
                &WidgetAudioVideoPlayer::slot_frame_received);
    connect(m_pMediaPlayer, &MediaPlayer::signal_progress, this, &WidgetAudioVideoPlayer::slot_play_progress);
    connect(m_pMediaPlayer, &MediaPlayer::signal_play_state_changed, this,
            &WidgetAudioVideoPlayer::slot_play_state_changed);
    connect(m_pMediaPlayer, &MediaPlayer::signal_play_finished, this, &WidgetAudioVideoPlayer::slot_play_finished);
    // Started only after the connections, so nothing it reports from the start is missed.
    m_pMediaPlayer->start();
}

void WidgetAudioVideoPlayer::deleteMediaPlayer()
{
    delete m_pMediaPlayer;
    m_pMediaPlayer = nullptr;
}

void WidgetAudioVideoPlayer::stopMediaPlayer()
{
    if (!m_pMediaPlayer)
        return;
    // Stopped while the signals are still connected and the pointer is set, so a state change it
    // reports can still update the button.
    m_pMediaPlayer->stop();
    deleteMediaPlayer();
}

void WidgetAudioVideoPlayer::clearPosition()
{
    // Forgets only the remembered seconds; the slider and the label belong to resetProgress().
    m_nCurrentSecond = 0;
    m_nTotalSecond = 0;
}

void WidgetAudioVideoPlayer::on_pushButtonControl_clicked()
{
    // Having no player counts as Stopped, as after the end of playback, so a click plays the last
    // media from the beginning.
    switch (m_pMediaPlayer ? m_pMediaPlayer->state() : MediaPlayer::Stopped) {
    case MediaPlayer::Stopped:
        play();
        break;
    case MediaPlayer::Playing:
        m_pMediaPlayer->pause();
        break;
    case MediaPlayer::Paused:
        m_pMediaPlayer->resume();
        break;
    }
}

void WidgetAudioVideoPlayer::on_sliderRate_sliderMoved(int)
{
    if (m_pMediaPlayer && ui->labelSchedule->text() == kNoProgress) {
        // Nothing is known of the length yet, so there is nowhere to go.
        ui->sliderRate->setValue(0);
    }
}

// The player goes where the handle was let go: a seek for every step of a drag would
// leave it at the first one, since the player drops a seek while another is pending.
void WidgetAudioVideoPlayer::on_sliderRate_sliderReleased()
{
    if (!m_pMediaPlayer)
        return;
    if (ui->labelSchedule->text() == kNoProgress) {
        ui->sliderRate->setValue(0);
        return;
    }
    if (m_pMediaPlayer->state() == MediaPlayer::Stopped)
        return;
    // seek() takes a percentage, so the slider's range has to be 0 to 100. For a paused file of
    // 200 seconds, letting go at 25 gives 25 * 200 / 100 = 50 below and the text "00:00:50 /
    // 00:03:20".
    m_pMediaPlayer->seek(ui->sliderRate->value());
    // A paused player shows the picture there but reports no time until it plays: the
    // text tells where the handle put it.
    if (m_pMediaPlayer->state() == MediaPlayer::Paused && m_nTotalSecond > 0)
        showTimes(int(qint64(ui->sliderRate->value()) * m_nTotalSecond / ui->sliderRate->maximum()), m_nTotalSecond);
}

void WidgetAudioVideoPlayer::showTimes(int current, int total)
{
    ui->labelSchedule->setText(QStringLiteral("%1 / %2").arg(timeText(current), timeText(total)));
}

void WidgetAudioVideoPlayer::slot_play_progress(int current, int total)
{
    // A length of 0 cannot be divided by, and leaving the label alone keeps its "not known" mark
    // in place.
    if (total <= 0)
        return;
    // A handle the user holds stays under his pointer.
    if (!ui->sliderRate->isSliderDown())
        ui->sliderRate->setValue(int(qint64(current) * ui->sliderRate->maximum() / total));
    // The label goes on following playback while the handle is held; only the handle waits.
    showTimes(current, total);
    m_nCurrentSecond = current;
    m_nTotalSecond = total;
    if (m_bPreviewFinished)
        return;
    // A file of 20 seconds has its limit at 10, one of 30 or of 600 seconds at 15. A seek past the
    // limit reaches it too, since the position is compared and not the time played.
    const int limit = total < kShortMediaSeconds ? total / 2 : kPreviewSeconds;
    if (current >= limit) {
        // Set before the signal, so a receiver that causes another progress report does not get
        // the signal twice.
        m_bPreviewFinished = true;
        emit signal_preview_finished();
    }
}

void WidgetAudioVideoPlayer::slot_play_state_changed()
{
    if (!m_pMediaPlayer)
        return;
    // Paused and Stopped share the play picture, since a click starts the sound or picture again
    // in both.
    ui->pushButtonControl->setStyleSheet(m_pMediaPlayer->state() == MediaPlayer::Playing ? kPauseStyle : kPlayStyle);
}

void WidgetAudioVideoPlayer::slot_frame_received(const QImage &image)
{
    // Pixmaps are made here, in the GUI thread.
    ui->labelRender->setPixmap(QPixmap::fromImage(image));
}

void WidgetAudioVideoPlayer::slot_voice_energy(ushort vol)
{
    // The bars exist for audio only: play() connects this slot just for that type.
    ui->widgetVoice->addLevel(vol);
}

void WidgetAudioVideoPlayer::slot_play_finished()
{
    // Called from inside the media player's own signal: it goes once that has returned.
    if (m_pMediaPlayer)
        m_pMediaPlayer->deleteLater();
    // Cleared before the signal, so a receiver that calls setMedia() gets a new player and does
    // not delete the one still emitting.
    m_pMediaPlayer = nullptr;
    // Carries the length from the last progress report, not the position reached.
    emit signal_play_finished(m_nTotalSecond);
}

void WidgetAudioVideoPlayer::enterEvent(QEvent *event)
{
    ui->widgetControlBar->show();
    QWidget::enterEvent(event);
}

void WidgetAudioVideoPlayer::leaveEvent(QEvent *event)
{
    ui->widgetControlBar->hide();
    QWidget::leaveEvent(event);
}
