#pragma once

#include "clouddisk/WidgetAudioVideoPlayer.h"

#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class FilterDrag;
namespace Ui {
class WidgetMediaPlayer;
}

// The preview area of the cloud-disk page: a picture that can be fitted to the window,
// dragged, zoomed with the wheel and turned, or an audio or video resource playing in
// the embedded player. The page tells it what to open, pause, resume and stop, and
// listens for the end of the free preview and of playback.
class WidgetMediaPlayer : public QWidget
{
    Q_OBJECT
public:
    enum MediaKind { Picture = 0, Audio = 1, Video = 2 };
    static constexpr int kMinZoom = 10;
    static constexpr int kMaxZoom = 150;

    explicit WidgetMediaPlayer(QWidget *parent = nullptr);
    ~WidgetMediaPlayer() override;

    void openMedia(const QString &path, int type);
    // Pauses a playing player; without keepControls its control bar goes grey too.
    void pauseIfPlaying(bool keepControls);
    void resumeIfPaused();
    void stopPlayer();
    WidgetAudioVideoPlayer::Position position() const;
    // Forgets the seconds reached, once they have been billed.
    void clearPosition();

    WidgetAudioVideoPlayer *audioVideoPlayer() const;
    const QPixmap &picture() const { return m_picture; }
    int zoom() const { return m_nZoom; }
    bool isDragMode() const { return m_bDragMode; }

signals:
    void signal_preview_finished();
    void signal_play_finished(int mediaTotalTime);

protected:
    void wheelEvent(QWheelEvent *event) override;

private slots:
    void slot_GetCoverImg(QPixmap pix, void *request);
    void slot_preview_finished();
    void slot_play_sinished(int mediaTotalTime);
    void on_PButtonRotate_clicked();
    void slot_PButtonScale_clicked(bool bl);
    void on_pbReverse_clicked();

private:
    void applyStyle();
    void loadPicture(const QString &url);
    void fitPicture(const QPixmap &picture);
    void setPicture(const QPixmap &picture);
    void setDragMode(bool dragMode);
    void turnPicture(int degrees);
    void showNaturalSize();
    void showFitted();

    std::unique_ptr<Ui::WidgetMediaPlayer> ui;
    QPixmap m_picture;
    int m_nZoom = 100;
    bool m_bDragMode = false;
    QPointer<FilterDrag> m_pDragFilter;  // a child of labelImage while in drag mode
    // Only the latest picture asked for is shown; an earlier one arriving late is dropped.
    quintptr m_nPictureRequest = 0;
};
