/*
 * Wraps the library's player, which may be null, and keeps a play state beside it. The control
 * methods set that state themselves; progress() sets it back to stopped when the voice reaches its
 * end.
 */
#include "VoiceSCPlayer.h"

VoiceSCPlayer::VoiceSCPlayer(QString path)
    : m_player(libvoicenote_play::create(this, path.toUtf8().constData(), 0))
{
    // Queued connections can carry signal_force_stop's argument only if its type is registered
    // under this name.
    qRegisterMetaType<PLAY_STATE>("PLAY_STATE");
}

VoiceSCPlayer::~VoiceSCPlayer()
{
    // Returns once the library's thread has ended: no progress reaches a dead object.
    delete m_player;
}

void VoiceSCPlayer::play()
{
    if (!m_player)
        return;
    m_player->play();
    setState(PLAY_PLAYING);
}

void VoiceSCPlayer::pause()
{
    if (!m_player)
        return;
    m_player->pause(1);
    setState(PLAY_PAUSED);
}

void VoiceSCPlayer::resume()
{
    if (!m_player)
        return;
    // The library has one call for both directions: 1 pauses, 2 resumes.
    m_player->pause(2);
    setState(PLAY_PLAYING);
}

void VoiceSCPlayer::stop()
{
    if (!m_player)
        return;
    m_player->stop();
    setState(PLAY_STOPPED);
}

void VoiceSCPlayer::forceStop()
{
    emit signal_force_stop(PLAY_STOPPED);
}

void VoiceSCPlayer::progress(unsigned current, unsigned total)
{
    // A total of 0 must not pass, as 0 of 0 would count as finished.
    if (total == 0 || current > total)
        return;
    emit signal_progress(static_cast<int>(current), static_cast<int>(total));
    if (current == total) {
        // Set before the signal, so a receiver asking state() already gets PLAY_STOPPED.
        setState(PLAY_STOPPED);
        emit signal_play_finished();
    }
}
