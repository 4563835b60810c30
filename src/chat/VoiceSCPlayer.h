#pragma once

#include "voicenote.h"

#include <QAtomicInt>
#include <QObject>
#include <QString>

enum PLAY_STATE { PLAY_STOPPED = 0, PLAY_PLAYING = 1, PLAY_PAUSED = 2 };

// Plays one voice file for one play bar. The library reports progress on its own
// thread; this object turns that into signals, which GUI-thread receivers get queued.
class VoiceSCPlayer : public QObject, public notify_progress2ui
{
    Q_OBJECT
public:
    explicit VoiceSCPlayer(QString path);
    ~VoiceSCPlayer() override;

    // Each does nothing when the library refused the file.
    void play();
    void pause();
    void resume();
    void stop();
    PLAY_STATE state() const { return static_cast<PLAY_STATE>(m_state.loadAcquire()); }
    bool isPlayable() const { return m_player != nullptr; }

    // Asks the owner of the bars to stop the voice playing elsewhere; this voice's sound
    // and state are left alone.
    void forceStop();

    void progress(unsigned current, unsigned total) override;

signals:
    void signal_progress(int curr, int total);
    void signal_play_finished();
    void signal_force_stop(PLAY_STATE bPlayState);

private:
    void setState(PLAY_STATE state) { m_state.storeRelease(state); }

    libvoicenote_play *m_player;   // owned; null when refused
    QAtomicInt m_state{PLAY_STOPPED};   // written by the library's thread at the end
};

Q_DECLARE_METATYPE(PLAY_STATE)
