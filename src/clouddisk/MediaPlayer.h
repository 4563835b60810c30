#pragma once

#include "movie_deck.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QThread>

#include <atomic>

class MediaFrameScaler;

// One movie_deck player for the cloud disk's audio and video: the player's callback
// object, which turns each callback into a signal in the thread that owns the wrapper
// (the GUI thread), keeps the play state the buttons show, and has its frames scaled to
// the display size on a worker thread of its own.
//
// The player is made, stopped and deleted only in the owner's thread, also at the end of
// playback, so stop() and the end never race to delete it. Reports that a player made
// before the current one queued late are dropped by their generation number.
class MediaPlayer : public QObject, public _video_play
{
    Q_OBJECT
public:
    enum PLAY_STATE { Stopped = 0, Playing = 1, Paused = 2 };

    MediaPlayer(const QString &path, const QSize &displaySize);
    ~MediaPlayer() override;

    // Makes the player when there is none (audio device 0, the first output device) and
    // plays; a player that cannot be made changes nothing.
    void start();
    void pause();
    void resume();
    // To `position` percent of the length; a paused player stays paused, showing the
    // picture at the new position.
    void seek(int position);
    void stop();
    int state() const { return m_nState; }

    // _video_play, on the player's threads.
    void play_progress(unsigned current, unsigned total) override;
    void video_data(unsigned char *rgb24, int width, int height) override;
    void voice_energy(unsigned short level) override;
    void voice_data(const unsigned char *pcm, int samples, int channels, int rate) override;

signals:
    // The frame scaled to the display size.
    void signal_frame_received(const QImage &image);
    void signal_play_state_changed();
    void signal_progress(int curr, int total);
    // The end of playback: the player is gone and the state is Stopped.
    void signal_play_finished();
    void signal_voice_energy(ushort vol);
    // Emitted on the player's thread with a copy of the samples.
    void signal_voice_data(const QByteArray &pcm, int samples, int channels, int frz);
    // Internal: a copied frame for the worker.
    void signal_video_data(const QImage &frame, quint64 generation);

private slots:
    void slot_frame_scaled(const QImage &image, quint64 generation);

private:
    void slot_finished();
    void setState(int state);
    void deletePlayer();
    bool isCurrent(quint64 generation) const;
    // Runs `action` in the owner's thread, unless the player that reported is gone by then.
    template <typename Action>
    void postFromPlayer(Action action);

    QThread m_worker;
    MediaFrameScaler *m_pScaler = nullptr;  // lives in m_worker; deleted after it ended
    movie_deck *m_pPlayer = nullptr;        // owned; null until start, again after stop or end
    QSize m_displaySize;
    QString m_strPath;
    int m_nState = Stopped;
    // One frame in flight: cleared when the player thread copies a frame, set again when
    // the worker is done with it.
    std::atomic<bool> m_bReadyForFrame{true};
    // Counts players made and gone; a report carries the number current when it was made.
    std::atomic<quint64> m_generation{0};
};
