#include "clouddisk/MediaPlayer.h"

#include "clouddisk/MediaFrameScaler.h"
#include "core/MediaAddress.h"

#include <QMetaObject>
#include <QPointer>

MediaPlayer::MediaPlayer(const QString &path, const QSize &displaySize)
    : m_pScaler(new MediaFrameScaler(displaySize)), m_displaySize(displaySize), m_strPath(path)
{
    m_pScaler->moveToThread(&m_worker);
    connect(this, &MediaPlayer::signal_video_data, m_pScaler, &MediaFrameScaler::scale, Qt::QueuedConnection);
    connect(m_pScaler, &MediaFrameScaler::signal_scaled, this, &MediaPlayer::slot_frame_scaled,
            Qt::QueuedConnection);
    connect(
        m_pScaler, &MediaFrameScaler::signal_done, m_pScaler, [this] { m_bReadyForFrame = true; },
        Qt::DirectConnection);
    m_worker.start(QThread::InheritPriority);
}

MediaPlayer::~MediaPlayer()
{
    // The player first: once it is gone no callback can reach this object any more.
    delete m_pPlayer;
    m_worker.exit(0);
    m_worker.wait();
    delete m_pScaler;
}

void MediaPlayer::start()
{
    if (!m_pPlayer) {
        m_pPlayer = movie_deck::create(m_strPath.toUtf8().constData(), this, 0,
                                       MediaAddress::protocolsFor(m_strPath));
        if (!m_pPlayer)
            return;
        ++m_generation;
    }
    m_pPlayer->start();
    setState(Playing);
}

void MediaPlayer::pause()
{
    if (!m_pPlayer)
        return;
    m_pPlayer->pause(true);
    setState(Paused);
}

void MediaPlayer::resume()
{
    if (!m_pPlayer)
        return;
    m_pPlayer->pause(false);
    setState(Playing);
}

void MediaPlayer::seek(int position)
{
    if (!m_pPlayer)
        return;
    // A paused player shows the picture at the new place and stays paused: so does the
    // state the buttons show.
    m_pPlayer->seek(position);
}

void MediaPlayer::stop()
{
    if (!m_pPlayer)
        return;
    deletePlayer();
    setState(Stopped);
}

void MediaPlayer::deletePlayer()
{
    m_pPlayer->stop();
    delete m_pPlayer;
    m_pPlayer = nullptr;
    ++m_generation;
}

void MediaPlayer::setState(int state)
{
    if (m_nState == state)
        return;
    m_nState = state;
    emit signal_play_state_changed();
}

bool MediaPlayer::isCurrent(quint64 generation) const
{
    return m_pPlayer && generation == m_generation;
}

template <typename Action>
void MediaPlayer::postFromPlayer(Action action)
{
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
        this,
        [this, generation, action] {
            if (isCurrent(generation))
                action();
        },
        Qt::QueuedConnection);
}

void MediaPlayer::play_progress(unsigned current, unsigned total)
{
    if (total == 0 || current > total)
        return;
    postFromPlayer([this, current, total] {
        const quint64 generation = m_generation;
        const QPointer<MediaPlayer> self(this);
        emit signal_progress(int(current), int(total));
        // A receiver of the last report may have stopped the player already, or deleted
        // it with its window (a purchase refused after a preview).
        if (current == total && self && isCurrent(generation))
            slot_finished();
    });
}

void MediaPlayer::video_data(unsigned char *rgb24, int width, int height)
{
    bool ready = true;
    if (!rgb24 || width <= 0 || height <= 0 || !m_bReadyForFrame.compare_exchange_strong(ready, false))
        return;
    // Rows are exactly width * 3 bytes, not aligned to 4: the image is told so, then
    // copied once so the player may reuse its buffer at once.
    const QImage frame = QImage(rgb24, width, height, width * 3, QImage::Format_RGB888).copy();
    emit signal_video_data(frame, m_generation);
}

void MediaPlayer::voice_energy(unsigned short level)
{
    postFromPlayer([this, level] { emit signal_voice_energy(level); });
}

void MediaPlayer::voice_data(const unsigned char *pcm, int samples, int channels, int rate)
{
    if (!pcm || samples <= 0 || channels <= 0)
        return;
    const QByteArray copy(reinterpret_cast<const char *>(pcm), samples * channels * int(sizeof(qint16)));
    emit signal_voice_data(copy, samples, channels, rate);
}

void MediaPlayer::slot_frame_scaled(const QImage &image, quint64 generation)
{
    if (isCurrent(generation))
        emit signal_frame_received(image);
}

void MediaPlayer::slot_finished()
{
    deletePlayer();
    setState(Stopped);
    emit signal_play_finished();
}
