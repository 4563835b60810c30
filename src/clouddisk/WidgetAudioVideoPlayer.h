#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <memory>

class MediaPlayer;
class QPushButton;
namespace Ui {
class WidgetAudioVideoPlayer;
}

// Plays one audio or video resource of the cloud disk: the video frames or, for audio,
// the sound-level bars, under a control bar with play/pause, a position slider and the
// time. It tells its owner when the free preview part has been played and when playback
// ended; the seconds reached stay readable after the player is gone, for billing.
class WidgetAudioVideoPlayer : public QWidget
{
    Q_OBJECT
public:
    enum MediaType { Audio = 1, Video = 2 };
    struct Position {
        int total = 0;
        int current = 0;
    };

    explicit WidgetAudioVideoPlayer(QWidget *parent = nullptr);
    ~WidgetAudioVideoPlayer() override;

    void setMedia(const QString &path, int type);
    // Plays the stored path from its start in a new media player.
    void play();
    Position position() const { return {m_nTotalSecond, m_nCurrentSecond}; }
    // Forgets the seconds reached, once they have been billed.
    void clearPosition();

    // What the preview widget drives directly.
    MediaPlayer *mediaPlayer() const { return m_pMediaPlayer; }
    // Deletes the media player after stopping it; the seconds reached stay.
    void stopMediaPlayer();
    QPushButton *controlButton() const;
    QWidget *controlBar() const;

    // "hh:mm:ss" of a number of seconds.
    static QString timeText(int seconds);

signals:
    void signal_preview_finished();
    void signal_play_finished(int mediaTotalTime);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private slots:
    void slot_play_finished();
    void slot_play_progress(int current, int total);
    void slot_frame_received(const QImage &image);
    void slot_play_state_changed();
    void slot_voice_energy(ushort vol);
    void on_pushButtonControl_clicked();
    void on_sliderRate_sliderMoved(int position);
    void on_sliderRate_sliderReleased();

private:
    void applyStyle();
    void deleteMediaPlayer();
    void resetProgress();
    void showTimes(int current, int total);

    std::unique_ptr<Ui::WidgetAudioVideoPlayer> ui;
    MediaPlayer *m_pMediaPlayer = nullptr;  // owned
    int m_nMediaType = 0;
    QString m_strPath;
    bool m_bPreviewFinished = false;
    int m_nCurrentSecond = 0;
    int m_nTotalSecond = 0;
};
